#pragma once
// Where the cards of one board lie: the size's grid, gaps, the centred block of full rows and
// the partial row, which always sits at the bottom.

// One row of the board size table.
struct BoardSize {
    int maxCards;
    int cardSide;
    int cols;
    int rows;
};

// Where card `index` lies: its identity on the board (row, column) and its centre.
struct CardPlace {
    int row;
    int col;
    float x;
    float y;
};

class Board_Coord {
public:
    static constexpr int kSizeCount = 8;
    // The board area of the board layer, centred on (kBoardWidth / 2, kBoardHeight / 2).
    static constexpr int kBoardWidth = 720;
    static constexpr int kBoardHeight = 940;
    static constexpr float kMaxGap = 28.0f;

    // Size `index` clamped into 0..7.
    static const BoardSize& sizeInfo(int index);

    Board_Coord();

    void setCoord(int sizeIndex, int cardCount);
    void calcCoord();
    CardPlace cardPlace(int index) const;

    int m_sizeIndex = 0;
    int m_maxCards = 0;
    int m_cardCount = 0;
    int m_cols = 0;
    int m_rows = 0;
    float m_cardWidth = 0;
    float m_cardHeight = 0;
    float m_originX = 0;
    float m_originY = 0;
    float m_gapX = 0;
    float m_gapY = 0;
    int m_lastRowCount = 0;
    float m_lastRowX = 0;
    float m_lastRowY = 0;
};
