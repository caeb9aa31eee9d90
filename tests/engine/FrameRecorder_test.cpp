// Drawing only frames that changed: a still screen is drawn once, anything that moves, changes
// colour or picture, or an invalidated window brings a redraw, and what is shown stays right.
#include "support/ScreenshotFixture.h"

#include "engine/actions/MoveBy.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include <functional>

#include <SDL.h>

using namespace engine;

namespace {
Texture* solidTexture(Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return Texture::createWithSurface(s);
}
} // namespace

class FrameRecorderTest : public testsupport::ScreenshotFixture {
protected:
    void SetUp() override {
        ScreenshotFixture::SetUp();
        director()->setDrawOnlyChangedFrames(true);
        scene = runScene();
        sprite = Sprite::createWithTexture(solidTexture(0xffff0000));
        sprite->setScale(10);
        sprite->setPosition(Vec2(200, 200));
        scene->addChild(sprite);
        draw();
        drawn = director()->getDrawnFrames();
    }
    unsigned long long newFrames() {
        auto now = director()->getDrawnFrames();
        auto n = now - drawn;
        drawn = now;
        return n;
    }
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    unsigned long long drawn = 0;
};

TEST_F(FrameRecorderTest, StillScreenIsDrawnOnceAndKeepsItsPicture) {
    step(30);
    EXPECT_EQ(newFrames(), 0u);
    EXPECT_EQ(pixel(200, 200), Color4B(255, 0, 0, 255));
}

TEST_F(FrameRecorderTest, EachKindOfChangeBringsOneRedraw) {
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"moved", [&] { sprite->setPosition(Vec2(300, 200)); }},
        {"tinted", [&] { sprite->setColor(Color3B(0, 255, 0)); }},
        {"faded", [&] { sprite->setOpacity(128); }},
        {"untinted",
         [&] {
             sprite->setColor(Color3B(255, 255, 255));
             sprite->setOpacity(255);
         }},
        {"new picture", [&] { sprite->setTexture(solidTexture(0xff0000ff)); }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"shown", [&] { sprite->setVisible(true); }},
        {"added", [&] { scene->addChild(ColorLayer::create(Color4B(0, 0, 0, 255), 10, 10)); }},
        {"invalidated", [&] { director()->invalidateFrame(); }},
    };
    for (const Case& c : cases) {
        c.change();
        step();
        EXPECT_EQ(newFrames(), 1u) << c.what;
        step(3);
        EXPECT_EQ(newFrames(), 0u) << c.what << ", then still";
    }
    EXPECT_EQ(pixel(300, 200), Color4B(0, 0, 255, 255)) << "the last picture, moved, is what shows";
}

TEST_F(FrameRecorderTest, AMovingNodeIsDrawnEveryFrameUntilItStops) {
    sprite->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
    step(30);
    EXPECT_EQ(newFrames(), 30u);
    step(10);
    EXPECT_EQ(newFrames(), 0u);
    EXPECT_EQ(pixel(300, 200), Color4B(255, 0, 0, 255));
}

TEST_F(FrameRecorderTest, TurnedOffEveryFrameIsDrawn) {
    director()->setDrawOnlyChangedFrames(false);
    step(5);
    EXPECT_EQ(newFrames(), 5u);
}
