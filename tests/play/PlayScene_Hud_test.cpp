// The arcade clock on screen: the gauge follows the time left, the low-time warning comes on
// below ten seconds and goes off when a cleared board gives time back.
#include "PlayFixture.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"

#include <cmath>

using namespace engine;

namespace {
class PlayHudTest : public testsupport::PlayFixture {
protected:
    float remaining() const {
        PlayerGameInfo* me = scene()->m_gameData->player(0);
        return me->getRemainTime(me->m_playerId);
    }
};
} // namespace

TEST_F(PlayHudTest, ArcadeGaugeAndLowTimeWarning) {
    ASSERT_NE(open(PlayScene::MODE_ARCADE), nullptr);
    ASSERT_TRUE(waitForPlay());
    advance(30.0f);
    EXPECT_NEAR(scene()->m_timeGaugeFill->getTextureRect().size.width, remaining() / 60.0f * 617.0f, 1.0f);
    // The seconds left in figures too, rounded up.
    EXPECT_EQ(scene()->m_timeLeftLabel->getString(),
              std::to_string(static_cast<int>(std::ceil(remaining()))));
    EXPECT_FALSE(scene()->m_timeWarnOn);
    EXPECT_FALSE(scene()->m_warningSprite->isVisible());
    while (remaining() >= 9.5f)
        step();
    EXPECT_TRUE(scene()->m_timeWarnOn);
    EXPECT_TRUE(scene()->m_warningSprite->isVisible());
    // A cleared board gives 20 s back: the warning goes until the time drops below ten again.
    clearBoard();
    advance(0.5f);
    EXPECT_GE(remaining(), 10.0f);
    EXPECT_FALSE(scene()->m_timeWarnOn);
    EXPECT_FALSE(scene()->m_warningSprite->isVisible());
    ASSERT_TRUE(untilState(PlayScene::STATE_PLAY));
    for (int i = 0; i < 60 * 40 && remaining() >= 9.5f; ++i)
        step();
    EXPECT_TRUE(scene()->m_timeWarnOn);
}

TEST_F(PlayHudTest, AnArcadeRunThatBeatsTheBestSaysSoAndOneThatDoesNotStaysQuiet) {
    for (const int64_t saved : {int64_t{0}, int64_t{1000000}}) {
        SCOPED_TRACE(saved);
        AppManager::sharedAppManager()->m_saveData->setSingleStageScore(PlayScene::MODE_ARCADE, 0, 0, saved);
        ASSERT_NE(open(PlayScene::MODE_ARCADE), nullptr);
        ASSERT_TRUE(waitForPlay());
        clearBoard(); // 300 points
        ASSERT_TRUE(untilState(PlayScene::STATE_DONE, 90.0f));
        advance(2.0f); // past the count-up
        EXPECT_EQ(scene()->m_arcadeNewBestLabel->isVisible(), saved == 0);
        EXPECT_FALSE(scene()->m_arcadeNewBestLabel->getString().empty());
    }
}
