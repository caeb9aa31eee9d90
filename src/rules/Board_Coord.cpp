/*
 * Computes where each card of a board lies and how the whole block is fitted to the screen.
 * setCoord takes a row of the size table and runs calcCoord, which derives the gaps, the origin,
 * the grid and the partial bottom row. cardPlace and blockBounds only read those fields, and
 * screenFit builds on blockBounds, so a changed field needs calcCoord again before places are
 * asked for.
 */
#include "rules/Board_Coord.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr BoardSize kSizes[Board_Coord::kSizeCount] = {
    {6, 200, 2, 3},  {12, 200, 3, 4}, {20, 170, 4, 5}, {30, 140, 5, 6},
    {48, 110, 6, 8}, {56, 100, 7, 8}, {88, 80, 8, 11}, {108, 70, 9, 12},
};

// Left (or lower) edge of `count` cards of side `side` and pitch `pitch`, centred on `centre`.
float centredStart(float centre, int count, float side, float gap) {
    // An odd count has a card on the centre, an even one a gap. With side 200 and gap 28, three
    // cards start 228 + 100 = 328 before the centre and two start 228 - 14 = 214 before it, half
    // the block each time.
    const float pitch = side + gap;
    return centre - (pitch * static_cast<float>(count / 2) + (count % 2 ? side / 2 : -gap / 2));
}

int rowsNeeded(int cards, int cols) {
    return cards / cols + (cards % cols ? 1 : 0);
}

// Integer square root, plus one unless `n` is a perfect square.
int ceilSqrt(int n) {
    // The loops correct a floating-point root that lands one off.
    int r = static_cast<int>(std::sqrt(static_cast<double>(n)));
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r * r == n ? r : r + 1;
}
} // namespace

const BoardSize& Board_Coord::sizeInfo(int index) {
    return kSizes[std::clamp(index, 0, kSizeCount - 1)];
}

Board_Coord::Board_Coord() {
    setCoord(0, 6);
}

void Board_Coord::setCoord(int sizeIndex, int cardCount) {
    const BoardSize& size = sizeInfo(sizeIndex);
    m_sizeIndex = std::clamp(sizeIndex, 0, kSizeCount - 1);
    m_maxCards = size.maxCards;
    m_cardCount = cardCount;
    m_cols = size.cols;
    m_rows = size.rows;
    m_cardWidth = static_cast<float>(size.cardSide);
    m_cardHeight = static_cast<float>(size.cardSide);
    m_originX = m_originY = m_gapX = m_gapY = 0;
    m_lastRowCount = 0;
    m_lastRowX = m_lastRowY = 0;
    calcCoord();
}

void Board_Coord::calcCoord() {
    const int tableCols = sizeInfo(m_sizeIndex).cols;
    const int tableRows = m_maxCards / tableCols;
    const int n = std::max(m_cardCount, 0);
    const float w = m_cardWidth;
    const float h = m_cardHeight;

    // The card's share of the board less its side, capped at kMaxGap: 720 / 2 - 200 = 160 becomes
    // 28, while nine columns of side 70 leave 10.
    m_gapX = std::min(static_cast<float>(kBoardWidth / tableCols) - w, kMaxGap);
    m_gapY = std::min(static_cast<float>(kBoardHeight / tableRows) - h, kMaxGap);
    const float pY = h + m_gapY;

    int cols = tableCols;
    m_originX = centredStart(kBoardWidth / 2, cols, w, m_gapX);
    m_originY = centredStart(kBoardHeight / 2, tableRows, h, m_gapY);
    int rows = rowsNeeded(n, cols);

    // A deal that fills at most half the rows is laid out nearer to a square.
    if (rows <= tableRows / 2) {
        // Four cards on the 5 by 6 table need one row, so they become 2 by 2.
        cols = std::max(ceilSqrt(n), 1);
        m_originX = centredStart(kBoardWidth / 2, cols, w, m_gapX);
        rows = rowsNeeded(n, cols);
    }
    m_cols = cols;
    m_rows = rows;

    // Half a pitch for each unused row keeps the block centred vertically.
    if (rows < tableRows) m_originY += pY * 0.5f * static_cast<float>(tableRows - rows);

    m_lastRowCount = n % cols;
    m_lastRowX = m_lastRowCount > 0 ? centredStart(kBoardWidth / 2, m_lastRowCount, w, m_gapX) : m_originX;
    m_lastRowY = m_originY;
}

CardPlace Board_Coord::cardPlace(int index) const {
    const int c = std::max(m_cols, 1);
    const int k = m_lastRowCount;
    CardPlace place{};
    float left = m_originX;
    if (k > 0 && index < k) {
        place.row = 0;
        place.col = index;
        left = m_lastRowX;
    } else {
        // Skips the empty places of the partial row. With three columns and one card in that row,
        // index 1 becomes 1 + 2 = 3, the start of row 1.
        const int j = index + (k > 0 ? c - k : 0);
        place.row = j / c;
        place.col = j % c;
    }
    place.x = left + m_cardWidth / 2 + (m_cardWidth + m_gapX) * static_cast<float>(place.col);
    place.y = m_originY + m_cardHeight / 2 + (m_cardHeight + m_gapY) * static_cast<float>(place.row);
    return place;
}

void Board_Coord::blockBounds(float& left, float& bottom, float& right, float& top) const {
    const int rows = std::max(m_rows, 1);
    // The full rows are the widest; a board of one partial row is only that row.
    const bool onlyPartial = m_lastRowCount > 0 && rows == 1;
    const int across = onlyPartial ? m_lastRowCount : std::max(m_cols, 1);
    left = onlyPartial ? m_lastRowX : m_originX;
    right = left + (m_cardWidth + m_gapX) * static_cast<float>(across) - m_gapX;
    bottom = m_originY;
    top = m_originY + (m_cardHeight + m_gapY) * static_cast<float>(rows) - m_gapY;
}

BoardFit Board_Coord::screenFit() const {
    float left, bottom, right, top;
    blockBounds(left, bottom, right, top);
    const float width = std::max(right - left, 1.0f), height = std::max(top - bottom, 1.0f);
    const float roomX = kBoardWidth - 2 * kSideMargin, roomY = kBoardHeight - kBottomMargin;
    // The tighter direction decides: the full 108-card board is 710 wide against a room of 672, so
    // it shrinks to about 0.95.
    const float scale = std::min({1.0f, roomX / width, roomY / height});
    // Scale about the block's centre, then lift it clear of the bottom margin if need be.
    const float cx = (left + right) / 2, cy = (bottom + top) / 2;
    BoardFit fit{scale, cx - scale * cx, cy - scale * cy};
    const float low = fit.offsetY + scale * bottom;
    if (low < kBottomMargin) fit.offsetY += kBottomMargin - low;
    const float high = fit.offsetY + scale * top;
    if (high > kBoardHeight) fit.offsetY -= high - kBoardHeight;
    return fit;
}
