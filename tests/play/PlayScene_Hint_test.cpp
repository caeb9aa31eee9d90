// The hint button: once per game (per level in arcade), the pointer when the player is stuck.
#include "PlayFixture.h"

#include "rules/CardSprite.h"
#include "rules/Card_Info.h"
#include "rules/StageSolver.h"
#include "ui/TouchSprite.h"

#include <algorithm>

using namespace engine;

namespace {

// Both helpers go through the open screen to its solver, so they may be used only after open() has
// succeeded.
class PlayHintTest : public testsupport::PlayFixture {
protected:
    StageSolver* solver() const { return scene()->m_solver; }
    int faceUp() const {
        const auto& cards = solver()->cards();
        return static_cast<int>(
            std::count_if(cards.begin(), cards.end(), [](const auto& c) { return c->m_faceUp; }));
    }
};

} // namespace

TEST_F(PlayHintTest, OnePressPerGameShowsEveryCard) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    EXPECT_TRUE(scene()->m_hintBtn->isEnabled());
    tapNode(scene()->m_hintBtn);
    EXPECT_FALSE(scene()->m_hintBtn->isEnabled());
    advance(0.5f);
    EXPECT_EQ(faceUp(), static_cast<int>(solver()->cards().size()));
    // The cards were all showing 0.5 s after the press and must all be turned back by 4.5 s.
    advance(4.0f);
    EXPECT_EQ(faceUp(), 0);
    // Used: a second press shows nothing, and a lost star brings no pointer.
    tapNode(scene()->m_hintBtn);
    advance(0.5f);
    EXPECT_EQ(faceUp(), 0);
    // With a limit of 10 moves the loop goes on at 10 and stops at 11. The assertion also ends the
    // test if fewer than two kinds are left, so the loop cannot spin without a move.
    while (solver()->m_moves <= solver()->stageData().star3Moves)
        ASSERT_TRUE(playMismatch());
    EXPECT_EQ(scene()->m_hintBtn->getChildByName("hintPointer"), nullptr);
}

TEST_F(PlayHintTest, LosingAStarPointsAtAnUnusedHint) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    while (solver()->m_moves <= solver()->stageData().star3Moves) {
        // Looked at before each attempt, so the pointer must stay away up to and including the
        // last move that keeps the star.
        EXPECT_EQ(scene()->m_hintBtn->getChildByName("hintPointer"), nullptr);
        ASSERT_TRUE(playMismatch());
    }
    EXPECT_NE(scene()->m_hintBtn->getChildByName("hintPointer"), nullptr);
    // Five sweeps of 0.9 s, then it is gone.
    advance(5.0f);
    EXPECT_EQ(scene()->m_hintBtn->getChildByName("hintPointer"), nullptr);
}

TEST_F(PlayHintTest, ArcadeGivesTheHintBackOnEveryLevel) {
    ASSERT_NE(open(PlayScene::MODE_ARCADE), nullptr);
    ASSERT_TRUE(waitForPlay());
    tapNode(scene()->m_hintBtn);
    EXPECT_FALSE(solver()->m_hintReady);
    // Gives the shown cards time to turn back before pairs are tapped.
    advance(4.0f);
    clearBoard();
    advance(0.5f);
    // Proves that one board was cleared, so the hint checked below belongs to the next level and
    // not to the one where it was used.
    ASSERT_EQ(solver()->m_arcadeLevel, 1);
    EXPECT_TRUE(solver()->m_hintReady);
    EXPECT_TRUE(scene()->m_hintBtn->isEnabled());
}
