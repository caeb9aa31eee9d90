// The headless renderer: a PNG screenshot of the design area, the same pixels every time, and
// clipping.
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/ScreenshotFixture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace engine;

namespace {

class HeadlessRendererTest : public testsupport::ScreenshotFixture {
protected:
    // A few overlapping, turned, faded and squeezed pictures over a colour layer.
    void buildScene() {
        ASSERT_TRUE(testsupport::writePng(m_dir.file("grad.png"), 64, 32, [](int x, int y) {
            return Color4B(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 8), 128,
                           static_cast<std::uint8_t>(255 - x * 2));
        }));
        Scene* scene = runScene();
        scene->addChild(ColorLayer::create(Color4B(30, 60, 90, 255)));
        for (int i = 0; i < 12; ++i) {
            Sprite* s = Sprite::create(m_dir.file("grad.png"));
            const float f = static_cast<float>(i);
            s->setPosition(60.0f + 50 * f, 100.0f + 90 * f);
            s->setScale(1.0f + 0.2f * f);
            s->setRotation(17.0f * f);
            s->setRotationY(i % 3 == 0 ? 40.0f : 0.0f);
            s->setOpacity(static_cast<std::uint8_t>(255 - 15 * i));
            scene->addChild(s);
        }
    }
    testsupport::TempDir m_dir;
};

TEST_F(HeadlessRendererTest, ScreenshotIsAPngOfTheDesignArea) {
    buildScene();
    draw();
    std::string path = m_dir.file("shot.png");
    ASSERT_TRUE(renderer().saveScreenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 720);
    EXPECT_EQ(shot->h, 1280);
    // Top-left of the file is the top-left of the design area: design (0.5, 1279.5).
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    // The loaded file may have any pixel layout, so it was converted first. Only then can the
    // first pixel be read as one 32-bit value.
    Uint8 r, g, b, a;
    SDL_GetRGBA(static_cast<Uint32*>(argb->pixels)[0], argb->format, &r, &g, &b, &a);
    EXPECT_EQ(Color4B(r, g, b, a), pixel(0.5f, 1279.5f));
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);

    // A missing folder is not created; the save reports false.
    EXPECT_FALSE(renderer().saveScreenshot(m_dir.file("no-such-folder/shot.png")));
}

TEST_F(HeadlessRendererTest, SameSceneGivesTheSamePixels) {
    buildScene();
    draw();
    SDL_Surface* first = renderer().getSurface();
    // Copied now because the renderer is replaced below, and its surface should not be relied on
    // after that.
    std::string a(static_cast<const char*>(first->pixels), static_cast<std::size_t>(first->pitch * first->h));
    // A second renderer, made afresh, draws the scene again.
    auto again = HeadlessRenderer::create();
    // Taken before the move, which hands the renderer over to the director.
    HeadlessRenderer* second = again.get();
    director()->setRenderer(std::move(again));
    draw();
    SDL_Surface* s = second->getSurface();
    // The sizes must match before memcmp, which would otherwise read past the end of the smaller
    // buffer.
    ASSERT_EQ(static_cast<std::size_t>(s->pitch * s->h), a.size());
    EXPECT_EQ(std::memcmp(a.data(), s->pixels, a.size()), 0);
}

std::string pixelsOf(const HeadlessRenderer& r) {
    SDL_Surface* s = r.getSurface();
    return std::string(static_cast<const char*>(s->pixels), static_cast<std::size_t>(s->pitch * s->h));
}

// Scaled pictures drawn at one size frame after frame are scaled once and then copied; the
// copies must give exactly the pixels of scaling while drawing: opaque and translucent pictures,
// tinted and faded, shrunk and enlarged, whole and partly off the picture.
TEST_F(HeadlessRendererTest, PicturesScaledOnceGiveTheSamePixels) {
    ASSERT_TRUE(testsupport::writePng(m_dir.file("solid.png"), 37, 23, [](int x, int y) {
        return Color4B(static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11), 200, 255);
    }));
    ASSERT_TRUE(testsupport::writePng(m_dir.file("grad.png"), 64, 32, [](int x, int y) {
        return Color4B(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 8), 128,
                       static_cast<std::uint8_t>((x * 13 + y * 29) % 256));
    }));
    Scene* scene = runScene();
    scene->addChild(ColorLayer::create(Color4B(30, 60, 90, 255)));
    const char* files[] = {"solid.png", "grad.png"};
    for (int i = 0; i < 16; ++i) {
        Sprite* s = Sprite::create(m_dir.file(files[i % 2]));
        const float f = static_cast<float>(i);
        s->setPosition(i == 15 ? 710.0f : 40.0f + 42 * f, 90.0f + 75 * f);
        s->setScale(0.45f + 0.37f * f);
        if (i % 3 == 1) s->setOpacity(static_cast<std::uint8_t>(250 - 13 * i));
        if (i % 4 == 2) s->setColor(Color3B(250, 140, 60));
        scene->addChild(s);
    }
    Sprite* fading = nullptr; // drawn plainly first, then faded: its copy changes form
    for (int frame = 0; frame < 4; ++frame) {
        if (frame == 0) fading = static_cast<Sprite*>(scene->getChildren().at(4));
        if (frame == 3) fading->setOpacity(140);
        director()->invalidateFrame();
        draw();
    }
    EXPECT_GT(Texture::scaledPixels(), 0u);
    const std::string copied = pixelsOf(renderer());

    // A fresh renderer has no scaled copies yet: its first frame scales while drawing.
    auto fresh = HeadlessRenderer::create();
    HeadlessRenderer* second = fresh.get();
    director()->setRenderer(std::move(fresh));
    draw();
    const std::string scaled = pixelsOf(*second);
    ASSERT_EQ(copied.size(), scaled.size());
    EXPECT_EQ(std::memcmp(copied.data(), scaled.data(), copied.size()), 0);
}

// Draws a full-screen colour inside nested clips.
class ClipNode : public Node {
public:
    static ClipNode* create(const Rect& r) {
        auto* n = new ClipNode();
        n->m_clip = r;
        return autoreleased(n);
    }
    // The clip rectangle is in the node's own space, so it needs the node's full transform.
    // Node::visit gets the parent's transform instead, as it applies the node's own one itself.
    // Each push needs its pop, or nodes drawn later would stay clipped.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
        AffineTransform world = parentToWorld * getNodeToParentTransform();
        renderer.pushClip(world, m_clip);
        Node::visit(renderer, parentToWorld);
        renderer.popClip();
    }
    Rect m_clip;
};

// The outer clip covers 100 to 300 both ways, the inner one x from 150 to 650 and y from 0 to 180.
// White may therefore show only for x from 150 to 300 and y from 100 to 180.
TEST_F(HeadlessRendererTest, ClipsNestByIntersection) {
    Scene* scene = runScene();
    ClipNode* outer = ClipNode::create(Rect(100, 100, 200, 200));
    scene->addChild(outer);
    ClipNode* inner = ClipNode::create(Rect(150, 0, 500, 180));
    outer->addChild(inner);
    inner->addChild(ColorLayer::create(Color4B(255, 255, 255, 255)));
    ClipNode* apart = ClipNode::create(Rect(500, 500, 100, 100)); // no overlap with outer: shows nothing
    outer->addChild(apart);
    apart->addChild(ColorLayer::create(Color4B(255, 0, 0, 255)));
    ColorLayer* after = ColorLayer::create(Color4B(0, 255, 0, 255), 10, 10); // after both pops
    after->setPosition(0, 0);
    scene->addChild(after);
    draw();
    const Color4B white(255, 255, 255, 255), black(0, 0, 0, 255);
    // Points at half units are pixel centres. The first two lie just inside opposite corners of
    // the common area, and the next three lie just outside its left, top and right edges.
    EXPECT_EQ(pixel(150.5f, 100.5f), white);
    EXPECT_EQ(pixel(299.5f, 179.5f), white);
    EXPECT_EQ(pixel(149.5f, 150.5f), black);
    EXPECT_EQ(pixel(200.5f, 180.5f), black);
    EXPECT_EQ(pixel(300.5f, 150.5f), black);
    // This point is outside the outer clip, so green here proves that the clips were fully undone.
    EXPECT_EQ(pixel(5.5f, 5.5f), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(550.5f, 550.5f), black);
    // Inside the outer clip but not the inner one: a clip paints nothing itself, so the background
    // shows.
    EXPECT_EQ(pixel(100.5f, 299.5f), black);
}

} // namespace
