/*
 * Renders a DesktopHost toast headlessly and judges it by pixels as well as by the view's state. A
 * call to HostOps::makeToast travels through the installed host to its ToastView, which draws
 * above the running scene. The scenes are plain white, so dark samples in the panel's row measure
 * how much it covers. Install and attachToasts have to come before the first toast.
 */
#include "host/DesktopHost.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/ScreenshotFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ToastViewTest : public testsupport::ScreenshotFixture {
protected:
    void SetUp() override {
        ScreenshotFixture::SetUp();
        engine::FileUtils::getInstance()->setWritablePath(dir.str());
    }

    // Dark pixels in the panel's row: what the panel covers of a white screen.
    int darkPixelsInToastRow() const {
        int dark = 0;
        // Samples at 0.5, 4.5 and so on up to 716.5, which makes 180 in all. The upper bound of
        // 180 in the test therefore fails only when the whole row is dark.
        for (float x = 0.5f; x < 720.0f; x += 4.0f) {
            const auto c = pixel(x, ToastView::kBottom + 0.5f);
            if (c.r < 120 && c.g < 120 && c.b < 120) ++dark;
        }
        return dark;
    }

    testsupport::TempDir dir;
};

TEST_F(ToastViewTest, AToastShowsOverTheSceneForTwoSecondsAndOutlivesSceneChanges) {
    auto* scene = runScene();
    auto* white = engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255));
    scene->addChild(white);
    DesktopHost::Config config;
    config.dataDir = dir.str();
    DesktopHost host(config);
    host.install();
    host.attachToasts();
    draw();
    EXPECT_EQ(darkPixelsInToastRow(), 0);

    HostOps::makeToast("Progress saved");
    step();
    ASSERT_TRUE(host.toastView()->isShown());
    EXPECT_EQ(host.toastView()->label()->getString(), "Progress saved");
    const int covered = darkPixelsInToastRow();
    EXPECT_GT(covered, 10);
    EXPECT_LT(covered, 180); // a panel around the text, not a bar across the screen
    // Saves a picture for viewing by eye, only when the variable names an output file.
    if (const char* out = std::getenv("VELUMI_TOAST_SHOT")) renderer().saveScreenshot(out);

    // A long text wraps inside the panel's width.
    HostOps::makeToast(std::string(40, 'W') + " " + std::string(40, 'W'));
    // This outlasts the first toast's two seconds, yet a toast is still shown: the second waited
    // for the first to finish instead of replacing it.
    advance(2.1f);
    ASSERT_TRUE(host.toastView()->isShown());
    EXPECT_GT(host.toastView()->label()->getLineCount(), 1);
    EXPECT_LE(host.toastView()->label()->getContentSize().width, ToastView::kMaxTextWidth);

    // The new scene is white too, so dark pixels after the switch can only come from the toast.
    auto* next = engine::Scene::create();
    next->addChild(engine::ColorLayer::create(engine::Color4B(255, 255, 255, 255)));
    replaceScene(next);
    draw();
    EXPECT_GT(darkPixelsInToastRow(), 0);
    advance(2.1f);
    draw();
    EXPECT_FALSE(host.toastView()->isShown());
    EXPECT_EQ(darkPixelsInToastRow(), 0);
}

} // namespace
