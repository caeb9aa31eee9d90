#pragma once
// Headless fixture that also draws: a HeadlessRenderer (720 x 1280, software) is installed on the
// fresh Director, so every step() draws a frame that tests can sample or save.
//
//   class MyTest : public testsupport::ScreenshotFixture {};
//   TEST_F(MyTest, Panel) {
//       auto* scene = runScene();
//       scene->addChild(panel);
//       draw();
//       EXPECT_EQ(pixel(360.5f, 640.5f), engine::Color4B(255, 255, 255, 255));
//   }
#include "support/HeadlessFixture.h"

#include "engine/base/Geometry.h"

#include <functional>
#include <string>

namespace engine {
class HeadlessRenderer;
}

namespace testsupport {

class ScreenshotFixture : public HeadlessFixture {
protected:
    void SetUp() override;

    engine::HeadlessRenderer& renderer() const { return *m_renderer; }
    // One frame of no time, drawn.
    void draw() { step(1, 0); }
    // The last frame's pixel at a design point (y up).
    engine::Color4B pixel(float x, float y) const;

private:
    engine::HeadlessRenderer* m_renderer = nullptr;
};

// Writes a PNG of w x h pixels whose colour at (x, y) (origin top left, as in picture files)
// comes from `colour`. True on success.
bool writePng(const std::string& path, int w, int h,
              const std::function<engine::Color4B(int x, int y)>& colour);

// Channel-by-channel comparison with a tolerance, for blended pixels.
::testing::AssertionResult colourNear(const engine::Color4B& actual, const engine::Color4B& expected,
                                      int tolerance);

} // namespace testsupport
