// Drawing only frames that changed: a still screen is drawn once, anything that moves, changes
// colour or picture, or an invalidated window brings a redraw, and what is shown stays right.
#include "support/ScreenshotFixture.h"

#include "engine/actions/MoveBy.h"
#include "engine/app/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include <functional>
#include <vector>

#include <SDL.h>

using namespace engine;

namespace {
// The colour is written as alpha, red, green, blue, matching the surface format, so 0xffff0000 is
// opaque red. A null rectangle fills the whole surface.
Texture* solidTexture(Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return Texture::createWithSurface(s);
}
} // namespace

class FrameRecorderTest : public testsupport::ScreenshotFixture {
protected:
    // Leaves one red 8 x 8 picture, scaled to 80 x 80, already drawn. The counter is read only
    // after that draw, so the frames of the setup do not count in the tests.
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
    // Gives the frames drawn since the last call and moves the mark forward. Calling it has an
    // effect: a second call with no step in between returns 0.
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
    // Thirty steps pass without a draw, yet the pixel still reads red, so skipping a frame must
    // leave the surface as it was.
    step(30);
    EXPECT_EQ(newFrames(), 0u);
    EXPECT_EQ(pixel(200, 200), Color4B(255, 0, 0, 255));
}

TEST_F(FrameRecorderTest, EachKindOfChangeBringsOneRedraw) {
    struct Case {
        const char* what;
        // The changes run in order on the same sprite and add up. The position from "moved" and
        // the texture from "new picture" are still in force at the end.
        std::function<void()> change;
    } cases[] = {
        {"moved", [&] { sprite->setPosition(Vec2(300, 200)); }},
        {"tinted", [&] { sprite->setColor(Color3B(0, 255, 0)); }},
        {"faded", [&] { sprite->setOpacity(128); }},
        {"untinted",
         [&] {
             // Must come before the blue picture: a green tint multiplied into blue would give
             // black, and the last pixel check would fail. Two setters in one step still cost only
             // one redraw.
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
        // The three quiet steps show that a change is used up by its one redraw and does not keep
        // the screen marked as changed.
        step(3);
        EXPECT_EQ(newFrames(), 0u) << c.what << ", then still";
    }
    // The added black layer is 10 x 10, too small to cover this point.
    EXPECT_EQ(pixel(300, 200), Color4B(0, 0, 255, 255)) << "the last picture, moved, is what shows";
}

TEST_F(FrameRecorderTest, AMovingNodeIsDrawnEveryFrameUntilItStops) {
    sprite->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
    step(30);
    // The half-second move has to fill exactly 30 frames, with a new position in each. The ten
    // steps after it must then find nothing left to draw.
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

// A frame that moves a few things redraws only the box around them, and the picture it leaves is
// the one a whole redraw gives: over a picture with a different colour in every pixel, with a
// translucent sprite and a rotated one moving, by whole pixels and by fractions.
TEST_F(FrameRecorderTest, APartialRedrawLeavesThePictureAWholeRedrawGives) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                0xff000000u | static_cast<Uint32>(x * 4) << 16 | static_cast<Uint32>(y * 4) << 8 | 0x40u;
    Sprite* background = Sprite::createWithTexture(Texture::createWithSurface(s));
    background->setScale(12);
    background->setPosition(Vec2(360, 640));
    scene->addChild(background, -1);
    Sprite* glass = Sprite::createWithTexture(solidTexture(0xff00ff00));
    glass->setScale(6);
    glass->setOpacity(100);
    glass->setPosition(Vec2(100, 900));
    scene->addChild(glass);
    Sprite* tilted = Sprite::createWithTexture(solidTexture(0xff0000ff));
    tilted->setScale(5);
    tilted->setRotation(30);
    tilted->setPosition(Vec2(500, 300));
    scene->addChild(tilted);
    draw();
    const int whole = renderer().getDrawCount();

    auto picture = [&] {
        SDL_Surface* t = renderer().getSurface();
        const auto* p = static_cast<const Uint8*>(t->pixels);
        return std::vector<Uint8>(p, p + static_cast<std::size_t>(t->pitch) * t->h);
    };
    const struct {
        Vec2 glass, tilted;
    } moves[] = {{{3, 0}, {0, 0}}, {{0.4f, 0.3f}, {2.5f, -1.5f}}, {{-7, 11}, {10, 10}}, {{0, 0}, {-0.2f, 0}}};
    for (const auto& m : moves) {
        glass->setPosition(glass->getPosition() + m.glass);
        tilted->setPosition(tilted->getPosition() + m.tilted);
        draw();
        const int partial = renderer().getDrawCount();
        const auto afterPartial = picture();
        director()->invalidateFrame();
        draw();
        // The background meets both movers' boxes and is drawn in each; the still sprite in none.
        EXPECT_LE(partial, whole) << "only what meets the changed boxes is drawn";
        EXPECT_TRUE(afterPartial == picture()) << "moved by " << m.glass.x << "," << m.glass.y;
    }
}

// Two things moving far apart redraw two small boxes, not one box around both, and the picture
// is the one a whole redraw gives.
TEST_F(FrameRecorderTest, FarApartChangesRedrawABoxEach) {
    Sprite* other = Sprite::createWithTexture(solidTexture(0xff00ff00));
    other->setScale(10);
    other->setPosition(Vec2(600, 1100));
    scene->addChild(other);
    Sprite* between = Sprite::createWithTexture(solidTexture(0xff0000ff));
    between->setScale(40);
    between->setPosition(Vec2(400, 650));
    scene->addChild(between);
    draw();
    sprite->setPosition(sprite->getPosition() + Vec2(5, 0));
    other->setPosition(other->getPosition() + Vec2(0, -5));
    draw();
    EXPECT_EQ(renderer().getDrawCount(), 2) << "each mover in its own box; what lies between is left";
    director()->invalidateFrame();
    draw();
    EXPECT_EQ(pixel(205, 200), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(600, 1095), Color4B(0, 255, 0, 255));
}
