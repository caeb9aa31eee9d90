// Each mode's HUD in the middle of a game and each result panel, drawn headless: the members
// the layout places are on screen where the tables put them. With VELUMI_SCREENSHOT_DIR set the
// frames are also written as PNG files to look at.
#include "PlayFixture.h"

#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "support/ScreenshotFixture.h"
#include "ui/TouchSprite.h"

#include <cstdlib>
#include <functional>

using namespace engine;

namespace {

class PlayScreenshotTest : public testsupport::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        auto renderer = HeadlessRenderer::create(720, 1280);
        m_renderer = renderer.get();
        director()->setRenderer(std::move(renderer));
    }
    void shoot(const std::string& name) {
        step(1, 0);
        if (const char* shotDir = std::getenv("VELUMI_SCREENSHOT_DIR")) {
            EXPECT_TRUE(m_renderer->saveScreenshot(std::string(shotDir) + "/" + name + ".png"));
        }
    }
    // The node draws something where the tables put it: hiding it changes the pixel at its centre.
    void expectDrawnAt(Node* node, const Vec2& screenCentre, float tolerance = 2.0f) {
        ASSERT_NE(node, nullptr);
        const Vec2 c = node->convertToWorldSpace(
            Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        EXPECT_NEAR(c.x, screenCentre.x, tolerance);
        EXPECT_NEAR(c.y, screenCentre.y, tolerance);
        step(1, 0);
        const Color4B shown = m_renderer->readPixel(c.x + 0.5f, c.y + 0.5f);
        node->setVisible(false);
        step(1, 0);
        const Color4B hidden = m_renderer->readPixel(c.x + 0.5f, c.y + 0.5f);
        node->setVisible(true);
        EXPECT_FALSE(shown == hidden) << "nothing drawn at " << c.x << ", " << c.y;
    }
    HeadlessRenderer* m_renderer = nullptr;
};

} // namespace

TEST_F(PlayScreenshotTest, StageHudMidGameAndClearPanel) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    ASSERT_TRUE(playMismatch());
    ASSERT_TRUE(playPair());
    shoot("stage_hud");
    // m_topBase's lower-left corner is at (0, 940): HUD positions are offset by it.
    expectDrawnAt(scene()->m_stageBar, {360, 1100});
    expectDrawnAt(scene()->m_scoreBg, {117, 1018});
    expectDrawnAt(scene()->m_bestBg, {611, 1018});
    expectDrawnAt(scene()->m_hintBtn, {50, 1105});
    expectDrawnAt(scene()->m_pauseBtn, {656, 1105});
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
    advance(1.0f);
    shoot("stage_result");
    expectDrawnAt(scene()->m_stageResultPanel, {360, 608});
    expectDrawnAt(scene()->m_resultRetryBtn, {360, 156});
}

TEST_F(PlayScreenshotTest, ArcadeHudMidGameAndGameOverPanel) {
    ASSERT_NE(open(PlayScene::MODE_ARCADE), nullptr);
    ASSERT_TRUE(waitForPlay());
    ASSERT_TRUE(playPair());
    advance(2.0f);
    shoot("arcade_hud");
    expectDrawnAt(scene()->m_arcadeBar, {360, 1100});
    expectDrawnAt(scene()->m_timeGauge, {360, 1035});
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE, 70.0f));
    advance(1.2f);
    shoot("arcade_result");
    expectDrawnAt(scene()->m_arcadeResultPanel, {360, 621});
    expectDrawnAt(scene()->m_resultMenuBtn, {195, 279});
}

TEST_F(PlayScreenshotTest, TwoPlayerHudMidGameAndResultPanel) {
    ASSERT_NE(open(PlayScene::MODE_TWO_PLAYERS), nullptr);
    ASSERT_TRUE(waitForPlay());
    ASSERT_TRUE(playPair());
    shoot("p2p_hud");
    // The active panel bobs 3 px up and down about its place.
    expectDrawnAt(scene()->m_p1ActivePanel, {200 + PlayScene::kTwoPlayerRowShift, 1080}, 3.5f);
    expectDrawnAt(scene()->m_p2Panel, {520 + PlayScene::kTwoPlayerRowShift, 1067});
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
    advance(1.0f);
    shoot("p2p_result");
    expectDrawnAt(scene()->m_p2pResultPanel, {360, 621});
    expectDrawnAt(scene()->m_resultRetryBtn, {530, 279});
}

TEST_F(PlayScreenshotTest, PauseMenu) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    back();
    shoot("pause_menu");
    EXPECT_EQ(scene()->getState(), PlayScene::STATE_PAUSE);
}
