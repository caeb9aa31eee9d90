/*
 * Samples single pixels while one scene replaces another, stepping the transition by fixed times
 * so that each expected colour can be worked out.
 */
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionSlideIn.h"
#include "support/ScreenshotFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::colourNear;

class TransitionDrawingTest : public testsupport::ScreenshotFixture {
protected:
    static Scene* filled(const Color4B& c) {
        Scene* s = Scene::create();
        s->addChild(ColorLayer::create(c));
        return s;
    }
    const Color4B red{255, 0, 0, 255};
    const Color4B blue{0, 0, 255, 255};
};

TEST_F(TransitionDrawingTest, FadeDarkensTheOldSceneThenLightensTheNew) {
    runScene(filled(red));
    director()->replaceScene(TransitionFade::create(1.0f, filled(blue)));
    draw();
    EXPECT_TRUE(colourNear(pixel(360, 640), red, 2));
    step(1, 0.25f);
    // A quarter of the way through, the old scene is halfway to black: 255 / 2 gives about 127.
    // The new scene mirrors this at three quarters.
    EXPECT_TRUE(colourNear(pixel(360, 640), Color4B(127, 0, 0, 255), 3));
    step(1, 0.25f);
    EXPECT_TRUE(colourNear(pixel(360, 640), Color4B(0, 0, 0, 255), 2));
    step(1, 0.25f);
    EXPECT_TRUE(colourNear(pixel(360, 640), Color4B(0, 0, 127, 255), 3));
    step(1, 0.25f);
    EXPECT_TRUE(colourNear(pixel(360, 640), blue, 2));
}

TEST_F(TransitionDrawingTest, SlideInCoversFromTheRight) {
    runScene(filled(red));
    director()->replaceScene(TransitionSlideIn::create(0.5f, filled(blue)));
    draw();
    step(1, 0.25f);
    // Halfway through the 0.5 s slide, the blue scene covers x 600 but has not reached x 100.
    EXPECT_TRUE(colourNear(pixel(100, 640), red, 2));
    EXPECT_TRUE(colourNear(pixel(600, 640), blue, 2));
    step(1, 0.25f);
    EXPECT_TRUE(colourNear(pixel(100, 640), blue, 2));
}
