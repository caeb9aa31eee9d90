// Sprites drawn by the headless renderer, checked at a few pixels of the frame.
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/ScreenshotFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;
using testsupport::colourNear;

namespace {

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

// A 40 x 20 picture: left half red, right half blue. Sprites of it at (100, 200) cover
// x 80..120, y 190..210 unless turned.
class SpriteDrawTest : public testsupport::ScreenshotFixture {
protected:
    // If writing the picture fails, the ASSERT returns before m_scene is set, and googletest then
    // skips the test body.
    void SetUp() override {
        ScreenshotFixture::SetUp();
        ASSERT_TRUE(testsupport::writePng(m_dir.file("halves.png"), 40, 20,
                                          [](int x, int) { return x < 20 ? kRed : kBlue; }));
        m_scene = runScene();
        // Added first, the white layer lies under the sprites, so a white pixel means that nothing
        // was drawn over it.
        m_scene->addChild(ColorLayer::create(kWhite));
    }
    // Each call adds another sprite of the same picture, and it stays in the scene until it is
    // removed. The scene holds the sprite; the caller gets a plain pointer.
    Sprite* halves(float x = 100, float y = 200) {
        Sprite* s = Sprite::create(m_dir.file("halves.png"));
        s->setPosition(x, y);
        m_scene->addChild(s);
        return s;
    }

    testsupport::TempDir m_dir;
    Scene* m_scene = nullptr;
};

TEST_F(SpriteDrawTest, SitsAtItsPositionAroundTheAnchor) {
    Sprite* s = halves();
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    draw();
    // Samples are taken at pixel centres: 80.5 is the first column inside the left edge at 80, and
    // 79.5 the last one outside.
    EXPECT_EQ(pixel(80.5f, 200.5f), kRed);
    EXPECT_EQ(pixel(119.5f, 200.5f), kBlue);
    EXPECT_EQ(pixel(79.5f, 200.5f), kWhite);
    EXPECT_EQ(pixel(100.5f, 210.5f), kWhite);
    EXPECT_EQ(pixel(100.5f, 189.5f), kWhite);

    // The position now names the lower left corner, so the picture covers x 100..140 and y
    // 200..220.
    s->setAnchorPoint(Vec2(0, 0));
    draw();
    EXPECT_EQ(pixel(100.5f, 200.5f), kRed);
    EXPECT_EQ(pixel(139.5f, 219.5f), kBlue);
    EXPECT_EQ(pixel(99.5f, 200.5f), kWhite);
}

TEST_F(SpriteDrawTest, RotationTurnsClockwise) {
    // On its side the picture is 20 wide and 40 high, covering x 90..110 and y 180..220, so 85.5
    // is no longer inside.
    halves()->setRotation(90);
    draw();
    // The red left half now points up.
    EXPECT_EQ(pixel(100.5f, 215.5f), kRed);
    EXPECT_EQ(pixel(100.5f, 184.5f), kBlue);
    EXPECT_EQ(pixel(85.5f, 200.5f), kWhite);
}

TEST_F(SpriteDrawTest, VerticalAxisRotationSqueezesHorizontally) {
    struct Case {
        float angle;
        float halfWidth;
        bool mirrored;
    };
    // The half width is 20 times the absolute cosine of the angle: 60 and 120 degrees both give
    // 10. Past 90 degrees the cosine is negative and the picture shows mirrored.
    for (Case c : {Case{60, 10, false}, Case{0, 20, false}, Case{180, 20, true}, Case{120, 10, true}}) {
        SCOPED_TRACE(c.angle);
        Sprite* s = halves();
        s->setRotationY(c.angle);
        draw();
        // The probes lie 1.5 either side of each edge to leave room for rounding: at 60 degrees,
        // 91.5 and 108.5 are inside, 88.5 and 111.5 outside.
        EXPECT_EQ(pixel(100 - c.halfWidth + 1.5f, 200.5f), c.mirrored ? kBlue : kRed);
        EXPECT_EQ(pixel(100 + c.halfWidth - 1.5f, 200.5f), c.mirrored ? kRed : kBlue);
        EXPECT_EQ(pixel(100 - c.halfWidth - 1.5f, 200.5f), kWhite);
        EXPECT_EQ(pixel(100 + c.halfWidth + 1.5f, 200.5f), kWhite);
        // Left in the scene, a wide sprite would show beside the narrower one of a later round.
        s->removeFromParent();
    }
    // Edge-on: nothing at all.
    halves()->setRotationY(90);
    draw();
    EXPECT_EQ(pixel(100.5f, 200.5f), kWhite);
}

TEST_F(SpriteDrawTest, OpacityAndColourModulate) {
    Sprite* faded = halves(100, 200);
    faded->setOpacity(128);
    Sprite* tinted = halves(300, 200);
    tinted->setColor(Color3B(128, 128, 128));
    Sprite* plain = halves(500, 200); // same texture, drawn after: must not inherit the tint
    draw();
    // Red at 128/255 over white keeps red at 255 and lets 127/255 of the white's green and blue
    // through, hence 127.
    EXPECT_TRUE(colourNear(pixel(85.5f, 200.5f), Color4B(255, 127, 127, 255), 2));
    EXPECT_TRUE(colourNear(pixel(285.5f, 200.5f), Color4B(128, 0, 0, 255), 2));
    EXPECT_EQ(pixel(485.5f, 200.5f), kRed);
    EXPECT_EQ(pixel(515.5f, 200.5f), kBlue);
    (void)plain;
}

TEST_F(SpriteDrawTest, FlipMirrorsInPlace) {
    Sprite* s = halves();
    s->setFlippedX(true);
    draw();
    EXPECT_EQ(pixel(80.5f, 200.5f), kBlue);
    EXPECT_EQ(pixel(119.5f, 200.5f), kRed);
}

TEST_F(SpriteDrawTest, TextureRectShowsPartOfThePicture) {
    Sprite* s = halves();
    // The content size shrinks to the rectangle while the anchor stays in the middle, so the
    // sprite covers x 90..110.
    s->setTextureRect(Rect(20, 0, 20, 20)); // the blue half only
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    draw();
    EXPECT_EQ(pixel(91.5f, 200.5f), kBlue);
    EXPECT_EQ(pixel(88.5f, 200.5f), kWhite);
}

TEST_F(SpriteDrawTest, UntexturedSpriteFillsItsRectWithItsColour) {
    Sprite* dim = Sprite::create();
    EXPECT_EQ(dim->getContentSize(), Size(0, 0));
    dim->setTextureRect(Rect(0, 0, 720, 1280));
    dim->setColor(Color3B(0, 0, 0));
    // Black at 196 leaves 255 - 196 = 59 of the white beneath.
    dim->setOpacity(196);
    dim->setPosition(360, 640);
    m_scene->addChild(dim);
    Sprite* bare = halves(600, 100);
    bare->setTexture(static_cast<Texture*>(nullptr)); // picture taken away: nothing, not a box
    Sprite* nothing = Sprite::create();               // no rectangle: draws nothing
    // Around (10, 10) this size would reach x and y 60, so the 59 expected at (10.5, 10.5) shows
    // that a content size alone draws nothing.
    nothing->setContentSize(Size(100, 100));
    nothing->setPosition(10, 10);
    m_scene->addChild(nothing);
    draw();
    EXPECT_TRUE(colourNear(pixel(10.5f, 1270.5f), Color4B(59, 59, 59, 255), 2));
    EXPECT_TRUE(colourNear(pixel(10.5f, 10.5f), Color4B(59, 59, 59, 255), 2));
    EXPECT_TRUE(colourNear(pixel(600.5f, 100.5f), Color4B(59, 59, 59, 255), 2));
}

TEST_F(SpriteDrawTest, DrawsInSceneGraphOrderAndSkipsHiddenAndOffViewNodes) {
    Sprite* low = halves();
    Sprite* high = halves(120, 200); // added later: on top where they overlap
    draw();
    // At x 105.5 the lower sprite is blue and the upper one red, so the colour tells which is on
    // top.
    EXPECT_EQ(pixel(105.5f, 200.5f), kRed);
    // At -1 the sprite is drawn before the white layer too, which then covers it.
    high->setLocalZOrder(-1);
    draw();
    EXPECT_EQ(pixel(105.5f, 200.5f), kBlue);

    // The count is for one frame, since later frames are compared with this same number.
    int before = renderer().getDrawCount();
    Node* holder = Node::create();
    m_scene->addChild(holder);
    Sprite* child = Sprite::create(m_dir.file("halves.png"));
    child->setPosition(400, 400);
    holder->addChild(child);
    holder->setVisible(false);
    draw();
    EXPECT_EQ(pixel(400.5f, 400.5f), kWhite);
    EXPECT_EQ(renderer().getDrawCount(), before);

    holder->setVisible(true);
    child->setPosition(-100, 400); // wholly left of the view
    draw();
    EXPECT_EQ(renderer().getDrawCount(), before);
    // Covers x -35..5 with the blue half from -15, so five blue columns are in view.
    child->setPosition(-15, 400); // partly inside: drawn
    draw();
    EXPECT_EQ(renderer().getDrawCount(), before + 1);
    EXPECT_EQ(pixel(0.5f, 400.5f), kBlue);
    (void)low;
}

TEST_F(SpriteDrawTest, ShearedTransformStillCoversTheRightPlace) {
    // A child turned 45 degrees inside a squeezed parent is a sheared picture.
    Node* parent = Node::create();
    parent->setPosition(360, 640);
    parent->setRotationY(60);
    m_scene->addChild(parent);
    Sprite* s = Sprite::create(m_dir.file("halves.png"));
    // The picture becomes 160 x 80. Turned by 45 degrees it reaches about 85 from its centre, and
    // the parent's squeeze halves that sideways to about 42, so 70 to the right is outside while
    // 50 up is still inside.
    s->setScale(4);
    s->setRotation(45);
    parent->addChild(s);
    draw();
    EXPECT_NE(pixel(360.5f, 640.5f), kWhite);
    EXPECT_EQ(pixel(360.5f + 70, 640.5f), kWhite); // the squeeze keeps it narrow
    EXPECT_NE(pixel(360.5f, 640.5f + 50), kWhite);
}

TEST_F(SpriteDrawTest, FrameAnimationShowsEachFrameAndKeepsTheLast) {
    Sprite* s = halves();
    Texture* t = s->getTexture();
    // The test holds its own references, so both frames can still be compared after the animation
    // has ended.
    RefPtr<SpriteFrame> left = SpriteFrame::createWithTexture(t, Rect(0, 0, 20, 20));
    RefPtr<SpriteFrame> right = SpriteFrame::createWithTexture(t, Rect(20, 0, 20, 20));
    s->runAction(Animate::create(Animation::create({left.get(), right.get()}, 0.1f)));
    // Each frame lasts 0.1 s. The advances add up to 0.05 (first frame), 0.15 (second) and 0.65,
    // well past the end at 0.2.
    advance(0.05f);
    EXPECT_TRUE(s->isFrameDisplayed(left));
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    advance(0.1f);
    EXPECT_TRUE(s->isFrameDisplayed(right));
    advance(0.5f);
    EXPECT_TRUE(s->isFrameDisplayed(right));
    draw();
    EXPECT_EQ(pixel(100.5f, 200.5f), kBlue);
    s->setDisplayFrame(Node::create()); // not a frame: ignored
    EXPECT_TRUE(s->isFrameDisplayed(right));
}

TEST_F(SpriteDrawTest, ColorLayerFillsItsBox) {
    ColorLayer* l = ColorLayer::create(Color4B(0, 255, 0, 255), 100, 50);
    // A layer is placed by its lower left corner, not its middle: this one covers x 200..300 and y
    // 300..350.
    l->setPosition(200, 300);
    m_scene->addChild(l);
    draw();
    EXPECT_EQ(pixel(200.5f, 300.5f), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(299.5f, 349.5f), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(300.5f, 300.5f), kWhite);
    EXPECT_EQ(pixel(200.5f, 350.5f), kWhite);
}

} // namespace
