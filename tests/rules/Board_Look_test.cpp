// What a player sees of a board while a card turns and a pair bursts.
#include "BoardFixture.h"

#include "engine/render/HeadlessRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BoardLookTest : public DrawnBoardFixture {};

TEST_F(BoardLookTest, MidTurnAndMidBurst) {
    deal(StageSolver::MODE_STAGE, 31u, record(2, 20, 10));
    const engine::Color4B background = [&] {
        draw();
        return pixel(2.5f, 2.5f);
    }();
    // A pair, then 0.45 s later (its bursts running) a third card, caught one step into its turn.
    tapCard(0);
    wait(0.2f);
    const int partner = partnerOf(0);
    tapCard(partner);
    wait(0.45f);
    int third = firstInPlay();
    tapCard(third);
    wait(Card_Info::kTurnStep);
    draw();
    ASSERT_NE(board[0]->burstSprite(), nullptr);
    ASSERT_TRUE(board[third]->m_turning);

    const engine::Vec2 turning = centreOf(board[third]->back());
    const float side = solver->coord().m_cardWidth;
    // Turned 60 degrees, the back is half as wide: its centre shows, its outer quarter does not.
    EXPECT_NE(pixel(turning.x, turning.y), background);
    EXPECT_EQ(pixel(turning.x + side * 0.4f, turning.y), background);
    // A card lying still shows to its edge.
    const engine::Vec2 still = centreOf(board[firstInPlay() == third ? third + 1 : firstInPlay()]->back());
    EXPECT_NE(pixel(still.x - side * 0.4f, still.y), background);
    // The burst lies over the pair's cards.
    const engine::Vec2 burst = centreOf(board[0]->back());
    EXPECT_NE(pixel(burst.x, burst.y), background);

    const std::string shot = ::testing::TempDir() + "velumi_board_turn_and_burst.png";
    EXPECT_TRUE(renderer().saveScreenshot(shot));
}

} // namespace
