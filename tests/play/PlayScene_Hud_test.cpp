// The arcade clock on screen: the gauge follows the time left, the low-time warning comes on
// below ten seconds and goes off when a cleared board gives time back.
#include "PlayFixture.h"

#include "engine/render/Sprite.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"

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
