// Nine-slice panels: corners keep their size, edges and centre stretch, small sizes shrink the
// corners.
#include "engine/platform/FileUtils.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/ScreenshotFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255),
    kGrey(128, 128, 128, 255), kCentre(0, 0, 0, 255);

// 30 x 30: 10-pixel corners red (top left), green (top right), blue (bottom left), yellow
// (bottom right); grey edges; black centre.
Color4B panelPixel(int x, int y) {
    // Whole-number division sorts each pixel into one of three columns and three rows. Row 0 is
    // the top of the picture, so red appears at the high y values of a drawn panel.
    int col = x / 10, row = y / 10;
    if (col == 1 && row == 1) return kCentre;
    if (row == 0 && col == 0) return kRed;
    if (row == 0 && col == 2) return kGreen;
    if (row == 2 && col == 0) return kBlue;
    if (row == 2 && col == 2) return kYellow;
    return kGrey;
}

// Writes the test picture and sets up a white scene, so a pixel outside a panel reads as white.
class NineSliceSpriteTest : public testsupport::ScreenshotFixture {
protected:
    void SetUp() override {
        ScreenshotFixture::SetUp();
        ASSERT_TRUE(testsupport::writePng(m_dir.file("panel.png"), 30, 30, panelPixel));
        m_scene = runScene();
        m_scene->addChild(ColorLayer::create(Color4B(255, 255, 255, 255)));
    }
    NineSliceSprite* panel(const Size& size) {
        // The rectangle marks the middle cell, the part that stretches both ways, which leaves a
        // border of 10 on every side.
        NineSliceSprite* n = NineSliceSprite::create(m_dir.file("panel.png"), Rect(10, 10, 10, 10));
        n->setContentSize(size);
        // With the anchor at the lower left, a panel covers the area from (100, 100) up to that
        // point plus its size.
        n->setAnchorPoint(Vec2(0, 0));
        n->setPosition(100, 100);
        m_scene->addChild(n);
        return n;
    }
    testsupport::TempDir m_dir;
    Scene* m_scene = nullptr;
};

TEST_F(NineSliceSpriteTest, CornersKeepTheirSizeWhileTheRestStretches) {
    panel(Size(200, 100));
    draw();
    struct Probe {
        float x, y;
        Color4B colour;
    };
    // The panel covers x 100 to 300 and y 100 to 200. Probes sit half a pixel to either side of
    // the seams: at the top left, 109.5 is still red and 110.5 already grey, so a corner that had
    // stretched along with the panel would show.
    const Probe probes[] = {
        {100.5f, 199.5f, kRed},
        {109.5f, 190.5f, kRed},
        {110.5f, 190.5f, kGrey},
        {109.5f, 189.5f, kGrey},
        {299.5f, 199.5f, kGreen},
        {290.5f, 190.5f, kGreen},
        {289.5f, 195.5f, kGrey},
        {100.5f, 100.5f, kBlue},
        {109.5f, 109.5f, kBlue},
        {100.5f, 110.5f, kGrey},
        {299.5f, 100.5f, kYellow},
        {290.5f, 109.5f, kYellow},
        {289.5f, 105.5f, kGrey},
        {110.5f, 110.5f, kCentre},
        {200.5f, 150.5f, kCentre},
        {289.5f, 189.5f, kCentre},
        {300.5f, 150.5f, Color4B(255, 255, 255, 255)},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(NineSliceSpriteTest, SmallerThanItsCornersShrinksThem) {
    // Two borders of 10 do not fit into 10, so each shrinks to 5 and no edge or centre remains: x
    // 104.5 is still red and 105.5 already green.
    panel(Size(10, 10));
    draw();
    EXPECT_EQ(pixel(100.5f, 109.5f), kRed);
    EXPECT_EQ(pixel(104.5f, 105.5f), kRed);
    EXPECT_EQ(pixel(105.5f, 105.5f), kGreen);
    EXPECT_EQ(pixel(100.5f, 100.5f), kBlue);
    EXPECT_EQ(pixel(109.5f, 100.5f), kYellow);
}

TEST_F(NineSliceSpriteTest, GamePanelAndAMissingPicture) {
    FileUtils::getInstance()->setAssetRoot(VELUMI_ASSET_DIR);
    // The picture names below are found relative to this folder under the asset root.
    FileUtils::getInstance()->setSearchPaths({"gfx/game/small"});
    NineSliceSprite* popup = NineSliceSprite::create("common/popup_0.webp", Rect(31, 31, 34, 34));
    ASSERT_NE(popup->getSpriteFrame(), nullptr);
    // Until a size is set, the panel is as large as its picture.
    EXPECT_EQ(popup->getContentSize(), popup->getOriginalSize());
    popup->setContentSize(Size(500, 410));
    popup->setPosition(360, 640);
    m_scene->addChild(popup);
    draw();
    EXPECT_NE(pixel(360.5f, 640.5f), Color4B(255, 255, 255, 255));
    // Centred on 360 and 500 wide, the panel begins at x 110.
    EXPECT_EQ(pixel(105.5f, 640.5f), Color4B(255, 255, 255, 255)) << "nothing beyond the panel's 500 pixels";

    NineSliceSprite* none = NineSliceSprite::create("common/no-such.webp", Rect(1, 1, 1, 1));
    // A missing picture still gives a sprite, with size 0 x 0, so callers need no null check for
    // it.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getContentSize(), Size(0, 0));
}

} // namespace
