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

// How the board layer is placed on the screen: board point p shows at offset + scale * p.
struct BoardFit {
    float scale;
    float offsetX;
    float offsetY;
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

    // Room kept free around the cards on screen: a thumb at the sides, the rounded corners and
    // gesture bar at the bottom. The top of the board area stays where it is, under the HUD.
    static constexpr float kSideMargin = 24.0f;
    static constexpr float kBottomMargin = 48.0f;
    // The outline of the cards laid out now, in board units: left, bottom, right, top.
    void blockBounds(float& left, float& bottom, float& right, float& top) const;
    // Shrinks (never enlarges) and lifts the block so it keeps the margins on a screen
    // kBoardWidth wide, its top no higher than kBoardHeight.
    BoardFit screenFit() const;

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
