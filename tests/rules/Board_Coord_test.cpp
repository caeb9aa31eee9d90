/*
 * Checks how a deal of cards is laid out on the 720 by 940 board and then fitted to the screen. A
 * layout is set by a board size and a card count; from these come columns, rows, gaps and an
 * origin, and cardPlace turns a card's index into a centre, row and column. Rows count upwards
 * from the bottom, so a partial row takes the first indices. The first tests pin worked numbers,
 * the next sweeps sizes and even counts for general rules, and the last applies the scale and
 * offset of screenFit to the block's bounds.
 */
#include "rules/Board_Coord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// A layout is usable before setCoord is called: the defaults checked here match the size 0 board
// of the next test.
TEST(BoardCoord, NewLayoutIsSizeZeroWithSixCards) {
    Board_Coord c;
    EXPECT_EQ(c.m_sizeIndex, 0);
    EXPECT_EQ(c.m_cardCount, 6);
    EXPECT_EQ(c.m_cols, 2);
    EXPECT_EQ(c.m_rows, 3);
    EXPECT_FLOAT_EQ(c.m_cardWidth, 200);
}

TEST(BoardCoord, SizeZeroWorkedExample) {
    Board_Coord c;
    c.setCoord(0, 6);
    // Two cards and a gap make 200 + 28 + 200 = 428, leaving 146 on each side of 720. Three rows
    // make 3 * 200 + 2 * 28 = 656, leaving 142 below and above in 940. Neighbouring centres are
    // therefore 228 apart.
    EXPECT_FLOAT_EQ(c.m_gapX, 28);
    EXPECT_FLOAT_EQ(c.m_gapY, 28);
    EXPECT_FLOAT_EQ(c.m_originX, 146);
    EXPECT_FLOAT_EQ(c.m_originY, 142);
    EXPECT_EQ(c.m_lastRowCount, 0);
    const std::pair<float, float> centres[] = {{246, 242}, {474, 242}, {246, 470},
                                               {474, 470}, {246, 698}, {474, 698}};
    for (int i = 0; i < 6; ++i) {
        const CardPlace p = c.cardPlace(i);
        EXPECT_FLOAT_EQ(p.x, centres[i].first) << i;
        EXPECT_FLOAT_EQ(p.y, centres[i].second) << i;
        EXPECT_EQ(p.row, i / 2);
        EXPECT_EQ(p.col, i % 2);
    }
}

TEST(BoardCoord, ArcadeLevelOneHasPartialRowAtTheBottom) {
    Board_Coord c;
    c.setCoord(1, 8);
    EXPECT_EQ(c.m_cols, 3); // 3 rows needed, more than half of 4
    EXPECT_EQ(c.m_rows, 3);
    EXPECT_EQ(c.m_lastRowCount, 2);
    // The partial row has its own left edge: two cards take 428, so it starts at (720 - 428) / 2 =
    // 146, while a full row of three takes 656 and starts at 32.
    EXPECT_FLOAT_EQ(c.m_lastRowX, 146);
    EXPECT_FLOAT_EQ(c.m_originX, 32);
    EXPECT_FLOAT_EQ(c.m_originY, 142);
    // Cards 0 and 1 form the partial row, centred; the rest fill the rows above from x 32.
    EXPECT_EQ(c.cardPlace(0).row, 0);
    EXPECT_FLOAT_EQ(c.cardPlace(0).x + c.cardPlace(1).x, 720);
    EXPECT_EQ(c.cardPlace(2).row, 1);
    EXPECT_EQ(c.cardPlace(2).col, 0);
    EXPECT_FLOAT_EQ(c.cardPlace(2).x, 132);
    // Past the two cards of the partial row, card 7 is number 5 of the full rows: 5 / 3 = 1 puts
    // it in the second of them, row 2, and 5 % 3 = 2 gives the column.
    EXPECT_EQ(c.cardPlace(7).row, 2);
    EXPECT_EQ(c.cardPlace(7).col, 2);
}

TEST(BoardCoord, SmallDealOnLargeBoardGoesSquareAndCentred) {
    Board_Coord c;
    c.setCoord(7, 20);
    EXPECT_EQ(c.m_cols, 5);
    EXPECT_EQ(c.m_rows, 4);
    EXPECT_EQ(c.m_lastRowCount, 0);
    // The extremes start on the wrong side of each other so that the first card replaces all four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 20; ++i) {
        const CardPlace p = c.cardPlace(i);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_FLOAT_EQ((minX + maxX) / 2, 360);
    EXPECT_FLOAT_EQ((minY + maxY) / 2, 470);
}

// Every size and every even count: cards stay on the board, never overlap, the partial row
// is the lowest and centred, and each card has its own row and column.
TEST(BoardCoord, EveryLayoutFitsTheBoard) {
    for (int size = 0; size < Board_Coord::kSizeCount; ++size) {
        const int most = Board_Coord::sizeInfo(size).maxCards;
        for (int n = 2; n <= most; n += 2) {
            SCOPED_TRACE(testing::Message() << "size " << size << " cards " << n);
            Board_Coord c;
            c.setCoord(size, n);
            const float half = c.m_cardWidth / 2;
            std::set<std::pair<int, int>> cells;
            for (int i = 0; i < n; ++i) {
                const CardPlace p = c.cardPlace(i);
                ASSERT_GE(p.x - half, 0);
                ASSERT_LE(p.x + half, 720);
                ASSERT_GE(p.y - half, 0);
                ASSERT_LE(p.y + half, 940);
                // The insert fails on a cell already taken, so two cards sharing a row and column
                // stop the test.
                ASSERT_TRUE(cells.insert({p.row, p.col}).second);
                if (c.m_lastRowCount > 0) {
                    // The equality works both ways: the first m_lastRowCount cards must be in row
                    // 0, and no later card may be.
                    ASSERT_EQ(p.row == 0, i < c.m_lastRowCount);
                }
            }
            if (c.m_lastRowCount > 0) {
                const float first = c.cardPlace(0).x;
                const float last = c.cardPlace(c.m_lastRowCount - 1).x;
                EXPECT_FLOAT_EQ(first + last, 720);
            }
            EXPECT_FLOAT_EQ(c.cardPlace(0).y - half, c.m_originY);
        }
    }
}

} // namespace

// On screen every board keeps 24 px at the sides and 48 px at the bottom, and stays under the
// HUD; boards that already keep them are left as they are.
TEST(BoardCoordFit, EveryBoardKeepsItsMarginsOnScreen) {
    struct Case {
        int size, cards;
    };
    for (const Case& c : {Case{0, 6}, Case{1, 8}, Case{2, 20}, Case{3, 30}, Case{4, 48}, Case{5, 56},
                          Case{6, 88}, Case{7, 108}, Case{7, 20}, Case{3, 22}}) {
        Board_Coord coord;
        coord.setCoord(c.size, c.cards);
        // A layout coordinate v lands on screen at offset + scale * v. The scale may shrink a
        // board but never enlarge it, and the 0.01 tolerances absorb float rounding.
        const BoardFit fit = coord.screenFit();
        float left, bottom, right, top;
        coord.blockBounds(left, bottom, right, top);
        const float x0 = fit.offsetX + fit.scale * left, x1 = fit.offsetX + fit.scale * right;
        const float y0 = fit.offsetY + fit.scale * bottom, y1 = fit.offsetY + fit.scale * top;
        EXPECT_LE(fit.scale, 1.0f) << c.size << "/" << c.cards;
        EXPECT_GE(x0, Board_Coord::kSideMargin - 0.01f) << c.size << "/" << c.cards;
        EXPECT_LE(x1, 720 - Board_Coord::kSideMargin + 0.01f) << c.size << "/" << c.cards;
        EXPECT_GE(y0, Board_Coord::kBottomMargin - 0.01f) << c.size << "/" << c.cards;
        EXPECT_LE(y1, Board_Coord::kBoardHeight + 0.01f) << c.size << "/" << c.cards;
        EXPECT_NEAR((x0 + x1) / 2, 360, 0.01f) << "centred across";
        // Every card lies inside the outline.
        for (int i = 0; i < c.cards; ++i) {
            const CardPlace p = coord.cardPlace(i);
            EXPECT_GE(p.x - coord.m_cardWidth / 2, left - 0.01f);
            EXPECT_LE(p.x + coord.m_cardWidth / 2, right + 0.01f);
            EXPECT_GE(p.y - coord.m_cardHeight / 2, bottom - 0.01f);
            EXPECT_LE(p.y + coord.m_cardHeight / 2, top + 0.01f);
        }
    }
    Board_Coord small;
    small.setCoord(0, 6);
    EXPECT_FLOAT_EQ(small.screenFit().scale, 1.0f) << "a board with room to spare is not touched";
    EXPECT_FLOAT_EQ(small.screenFit().offsetY, 0.0f);
}
