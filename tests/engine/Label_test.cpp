// Bitmap-font and system-font labels: layout, the font file's bad input, the font chosen per
// script, and what lands on screen.
#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontCache.h"
#include "engine/render/FontSelector.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Label.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Utf8.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"
#include "support/ScreenshotFixture.h"
#include "support/TempDir.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

using namespace engine;
using testsupport::colourNear;

namespace {

// Drives labels through a headless renderer and checks both what layout reports (content size,
// line count) and which pixels end up dark or coloured. Most tests follow one path: create a
// label, set anchor, position and colour, add it to the running scene, call draw, then read pixels
// back in design coordinates with y pointing up. The picture is read only after a draw, so a
// change to a label shows up in the checks after the next one. Expected numbers for bitmap fonts
// come from the tiny font below, while system-font checks use ink counts and tolerances because
// glyph shapes depend on the installed fonts.
const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

// A tiny font: 'A' red and 'B' blue, 10 x 10 each, advance 10, kerning A-B -2, line height 12.
// 'C' points off its page and is dropped.
const char* kFont = R"(info face="tiny" size=10 bold=0
common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1 packed=0
page id=0 file="tiny.png"
chars count=3
char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=1 xadvance=10 page=0 chnl=15
char id=66 x=10 y=0 width=10 height=10 xoffset=0 yoffset=1 xadvance=10 page=0 chnl=15
char id=67 x=30 y=0 width=10 height=10 xoffset=0 yoffset=1 xadvance=10 page=0 chnl=15
kernings count=1
kerning first=65 second=66 amount=-2
)";

// Gives each test a white scene and a folder holding the tiny font with its page picture. White
// matters: ink counts whatever is darker than it, and the blending checks assume it as the
// backdrop.
class LabelTest : public testsupport::ScreenshotFixture {
protected:
    void SetUp() override {
        ScreenshotFixture::SetUp();
        // Rows from 10 down are transparent, columns 0 to 9 red and the rest blue, which matches
        // the glyph rectangles of A and B. C would span x 30 to 40 on a page 32 wide, so it does
        // not fit.
        ASSERT_TRUE(testsupport::writePng(m_dir.file("tiny.png"), 32, 16, [](int x, int y) {
            return y >= 10 ? Color4B(0, 0, 0, 0) : x < 10 ? kRed : kBlue;
        }));
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a label reads it.
        std::ofstream(m_dir.file("tiny.fnt")) << kFont;
        // Lets a relative name such as fonts/num1.fnt resolve; the tiny font is opened by its full
        // path instead.
        FileUtils::getInstance()->setAssetRoot(VELUMI_ASSET_DIR);
        m_scene = runScene();
        m_scene->addChild(ColorLayer::create(kWhite));
    }
    // A null label is reported as a failure but still returned, so a caller that uses it straight
    // away crashes after the message.
    Label* tiny(const std::string& text, TextHAlignment a = TextHAlignment::LEFT) {
        Label* l = Label::createWithBMFont(m_dir.file("tiny.fnt"), text, a);
        EXPECT_NE(l, nullptr);
        return l;
    }
    // Pixels in a design rectangle that are darker than the white background.
    int ink(float x0, float y0, float x1, float y1) const {
        // Samples pixel centres over a half-open rectangle, so neighbouring rectangles share no
        // pixel. Black, pure red and pure blue all count, as do edge pixels whose channels sum to
        // less than 600 out of 765.
        int n = 0;
        for (float y = y0; y < y1; ++y)
            for (float x = x0; x < x1; ++x) {
                Color4B c = pixel(x + 0.5f, y + 0.5f);
                if (c.r + c.g + c.b < 600) ++n;
            }
        return n;
    }

    testsupport::TempDir m_dir;
    // Set anew in SetUp, since GoogleTest builds a fresh fixture object for each test; the fixture
    // itself does not release it.
    Scene* m_scene = nullptr;
};

TEST_F(LabelTest, BitmapFontPlacesGlyphsWithKerningAndSkipsMissingOnes) {
    Label* l = tiny("AB");
    // Two advances of 10 less the kerning of 2 give 18, and one line is 12 high.
    EXPECT_EQ(l->getContentSize(), Size(18, 12));
    // The skipped characters take no room and do not separate A from B for kerning, so the width
    // is again 10 + 10 - 2.
    EXPECT_EQ(tiny("AZCB")->getContentSize(), Size(18, 12)) << "Z is missing and C lies off the page";
    // The widest line sets the width (B and B have no kerning pair, so 20) and two lines of 12
    // give the height.
    EXPECT_EQ(tiny("A\nBB")->getContentSize(), Size(20, 24));
    EXPECT_EQ(tiny("A\nBB")->getLineCount(), 2);

    // With the anchor at the corner, the position is the label's bottom left. A then covers x 100
    // to 110 and B x 108 to 118. Vertically, 12 - 1 - 10 leaves one free row below the glyph, so
    // both cover y 101 to 111.
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(100, 100);
    m_scene->addChild(l);
    draw();
    EXPECT_EQ(pixel(100.5f, 101.5f), kRed);
    EXPECT_EQ(pixel(107.5f, 110.5f), kRed);
    // A's rectangle also reaches this column, so blue here shows that B is drawn over A.
    EXPECT_EQ(pixel(108.5f, 101.5f), kBlue) << "B starts 2 pixels early";
    EXPECT_EQ(pixel(117.5f, 110.5f), kBlue);
    EXPECT_EQ(pixel(104.5f, 100.5f), kWhite) << "yoffset keeps the bottom row free";
    EXPECT_EQ(pixel(118.5f, 105.5f), kWhite);
}

TEST_F(LabelTest, BitmapFontAlignsLinesAndTints) {
    struct Case {
        TextHAlignment align;
        float firstLineX;
    };
    for (Case c :
         {Case{TextHAlignment::LEFT, 0}, Case{TextHAlignment::CENTER, 5}, Case{TextHAlignment::RIGHT, 10}}) {
        Label* l = tiny("A\nBB", c.align);
        l->setAnchorPoint(Vec2(0, 0));
        l->setPosition(200, 300);
        m_scene->addChild(l);
        draw();
        // Line one (A) is the upper line: y 313..323.
        EXPECT_EQ(pixel(200.5f + c.firstLineX, 318.5f), kRed);
        // The column just before A must be background; together with the red one beside it, this
        // fixes A's left edge to the pixel.
        EXPECT_EQ(pixel(199.5f + c.firstLineX, 318.5f), kWhite);
        // The lower line fills the whole width, so its first B stays at the same place under each
        // alignment.
        EXPECT_EQ(pixel(200.5f, 305.5f), kBlue);
        // Without this the previous case's A would still be on screen and could colour a pixel
        // that has to be white.
        l->removeFromParent();
    }
    // Unwrapped, the two words need at least 36 pixels against a limit of 20. Each line is only 18
    // wide, yet the reported width is the limit.
    Label* wrapped = Label::createWithBMFont(m_dir.file("tiny.fnt"), "AB AB", TextHAlignment::LEFT, 20);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->getLineCount(), 2) << "a width limit wraps at the space";
    EXPECT_EQ(wrapped->getContentSize(), Size(20, 24));

    Label* l = tiny("A");
    l->setPosition(50, 50);
    l->setColor(Color3B(128, 128, 128));
    m_scene->addChild(l);
    draw();
    // The tint multiplies each channel: 255 * 128 / 255 gives 128 for red, and the zero channels
    // stay zero.
    EXPECT_TRUE(colourNear(pixel(50.5f, 50.5f), Color4B(128, 0, 0, 255), 2));
}

TEST_F(LabelTest, BitmapFontFileThatDoesNotParseGivesNoFont) {
    std::string good = kFont;
    struct Case {
        const char* name;
        std::string text;
    };
    // The cases naming tiny.png in the font's own folder point at a picture that exists, so they
    // fail for the reason in their name and not for a missing page. The garbage case passes a
    // length of 12 for 11 characters, which takes in the literal's closing zero byte.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", std::string("\x01\x02garbage\xff\xfe", 12) + std::string(3000, 'x')},
        {"no common line", "page id=0 file=\"tiny.png\"\nchar id=65 x=0 y=0 width=1 height=1\n"},
        {"zero line height", "common lineHeight=0 pages=1\npage id=0 file=\"tiny.png\"\n"},
        {"page id out of range", "common lineHeight=12 pages=1\npage id=3 file=\"tiny.png\"\n"},
        {"page outside the font's folder", "common lineHeight=12 pages=1\npage id=0 file=\"../tiny.png\"\n"},
        {"absolute page path", "common lineHeight=12 pages=1\npage id=0 file=\"/etc/passwd\"\n"},
        {"missing page picture", "common lineHeight=12 pages=1\npage id=0 file=\"nothere.png\"\n"},
        {"cut before the page line", good.substr(0, good.find("page id"))},
        {"number overflow", "common lineHeight=99999999999999999999 pages=1\npage id=0 file=\"tiny.png\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the file name, so a new name must be unique and must not
        // contain a slash.
        std::string path = m_dir.file(std::string(c.name) + ".fnt");
        std::ofstream(path) << c.text;
        EXPECT_EQ(BitmapFont::load(path), nullptr);
        EXPECT_EQ(Label::createWithBMFont(path, "AB"), nullptr);
    }
    // Cut inside the glyph lines: the glyphs before the cut survive.
    std::string cut = good.substr(0, good.find("char id=66") + 20);
    // The cut falls 20 characters into B's line, right after y=0, so B has an id and a position
    // but no width or height. A is kept even though the chars line still announces three glyphs.
    auto desc = BitmapFont::parse(cut);
    ASSERT_TRUE(desc.has_value());
    EXPECT_EQ(desc->glyphs.count(U'A'), 1u);
    EXPECT_EQ(desc->glyphs.count(U'B'), 0u);
}

TEST_F(LabelTest, GameNumberFontLoadsFromTheAssets) {
    Label* l = Label::createWithBMFont("fonts/num1.fnt", "0123");
    ASSERT_NE(l, nullptr);
    // Four digits advance 18 each, giving 72 by 31.
    EXPECT_EQ(l->getContentSize(), Size(4 * 18, 31));
    l->setString("");
    // Empty text has no height either; it does not keep one line's height.
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, EachScriptGetsAFaceThatHasItsCharacters) {
    struct Case {
        const char* language;
        const char* text;
        const char* script;
    };
    const Case cases[] = {
        {"ko", "카드를 두 장 뒤집으세요", ""},
        {"ja", "カードを二枚めくって", ""},
        {"zh-Hans", "翻开两张牌相同的图案", ""},
        {"zh-Hant", "翻開兩張牌相同的圖案", ""},
        {"th", "เปิดไพ่สองใบ", "Thai"},
        {"hi", "दो पत्ते पलटें", "Deva"},
        {"ru", "Переверните две карты", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        FontFace primary = FontSelector::faceForLanguage(c.language);
        // A failed ASSERT leaves the whole test, so the remaining languages are not tried.
        ASSERT_FALSE(primary.file.empty());
        EXPECT_EQ(primary.script, c.script);
        for (char32_t ch : utf8::decode(c.text)) {
            if (ch == U' ') continue;
            // The face is looked up per character, not once per language, so a character missing
            // from the primary face may come from another one.
            TTF_Font* f = FontCache::getInstance()->font(FontSelector::faceForCharacter(ch, c.language), 24);
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(TTF_GlyphIsProvided32(f, ch)) << "U+" << std::hex << static_cast<unsigned>(ch);
        }
    }
    // The four CJK languages are different faces (Han characters differ between them).
    FontFace ja = FontSelector::faceForLanguage("ja"), ko = FontSelector::faceForLanguage("ko"),
             sc = FontSelector::faceForLanguage("zh-Hans"), tc = FontSelector::faceForLanguage("zh_TW");
    EXPECT_FALSE(ja == ko);
    EXPECT_FALSE(ja == sc);
    EXPECT_FALSE(sc == tc);
    // The language's own face wins as long as it has the character, even for a simplified Chinese
    // form. English has no such face, so the same character falls back to the zh-Hans one.
    EXPECT_EQ(FontSelector::faceForCharacter(U'图', "ja"), ja);
    EXPECT_EQ(FontSelector::faceForCharacter(U'图', "en"), sc);
}

TEST_F(LabelTest, SystemFontWrapsInItsBoxAndAligns) {
    // The empty font name leaves the face to the language, and a box height of 0 lets the height
    // grow with the wrapped lines while the width stays 300.
    Label* l = Label::createWithSystemFont("A message that is longer than the label is wide", "", 30,
                                           Size(300, 0), TextHAlignment::CENTER, TextVAlignment::TOP);
    l->setColor(Color3B(0, 0, 0));
    int lines = l->getLineCount();
    EXPECT_GE(lines, 2);
    EXPECT_EQ(l->getContentSize().width, 300);
    float h = l->getContentSize().height;
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(100, 600);
    m_scene->addChild(l);
    draw();
    // Ink in the band of every line, none above the box or beside it.
    float lineHeight = h / static_cast<float>(lines);
    for (int i = 0; i < lines; ++i) {
        // Bands are counted from the top down: band 0 ends at 600 + h, and each later one starts a
        // line height lower.
        float top = 600 + h - lineHeight * static_cast<float>(i);
        EXPECT_GT(ink(100, top - lineHeight, 400, top), 50) << "line " << i;
    }
    EXPECT_EQ(ink(100, 600 + h, 400, 600 + h + 20), 0);
    EXPECT_EQ(ink(400, 600, 450, 600 + h), 0);

    // Without a box there is no width to wrap at, so only a newline starts a new line.
    Label* one = Label::createWithSystemFont("A message that is longer", "", 30);
    EXPECT_EQ(one->getLineCount(), 1);
    EXPECT_EQ(Label::createWithSystemFont("two\nlines", "", 30)->getLineCount(), 2);
    Label* ja =
        Label::createWithSystemFont("カードを二枚めくってください。同じ絵なら消えます", "", 30, Size(200, 0));
    // The language is set after creation, so the line count that follows must reflect it. The text
    // has 24 full-width characters of roughly 30 pixels, about 720 in all, against 200 a line.
    ja->setLanguage("ja");
    EXPECT_GE(ja->getLineCount(), 3) << "text without spaces still wraps";

    // Horizontal and vertical placement in a box 400 x 200.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float x0, y0;
    };
    // x0 and y0 are the lower left corner of the 100 x 60 area that should hold the word. Top left
    // gives y 200 - 60 = 140, bottom right x 400 - 100 = 300, and the centre (300 / 2, 140 / 2) =
    // (150, 70).
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 140},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 300, 0},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 150, 70},
    };
    l->removeFromParent();
    for (const Case& c : cases) {
        Label* box = Label::createWithSystemFont("Hi", "", 40, Size(400, 200), c.h, c.v);
        box->setColor(Color3B(0, 0, 0));
        box->setAnchorPoint(Vec2(0, 0));
        box->setPosition(100, 100);
        m_scene->addChild(box);
        draw();
        // This must come with the equality below, which a label that draws nothing would also meet
        // with 0 on both sides.
        EXPECT_GT(ink(100 + c.x0, 100 + c.y0, 100 + c.x0 + 100, 100 + c.y0 + 60), 50);
        EXPECT_EQ(ink(100, 100, 500, 300), ink(100 + c.x0, 100 + c.y0, 100 + c.x0 + 100, 100 + c.y0 + 60))
            << "all ink inside the expected corner";
        box->removeFromParent();
    }
}

TEST_F(LabelTest, ABoxLowerThanTheFontKeepsEveryGlyphWhole) {
    // Name labels: size 28 in a box 28 high, centred both ways.
    Label* boxed = Label::createWithSystemFont("gyp Qjy", "", 28, Size(210, 28), TextHAlignment::CENTER,
                                               TextVAlignment::CENTER);
    Label* free = Label::createWithSystemFont("gyp Qjy", "", 28);
    for (Label* l : {boxed, free})
        l->setColor(Color3B(0, 0, 0));
    // The reported size stays the box, even though the glyphs reach outside it.
    EXPECT_EQ(boxed->getContentSize(), Size(210, 28));
    boxed->setPosition(200, 400);
    free->setPosition(200, 800);
    m_scene->addChild(boxed);
    m_scene->addChild(free);
    draw();
    // Both areas lie equally around their label's position and are much taller than the box, so
    // ink beyond its edges is counted. Any clipped row would make the boxed count smaller than the
    // free one.
    int inBox = ink(80, 350, 320, 450), alone = ink(80, 750, 320, 850);
    EXPECT_GT(alone, 100);
    EXPECT_EQ(inBox, alone) << "descenders below the box are still drawn";
}

TEST_F(LabelTest, ALabelThatFillsTheFontCacheKeepsItsOwnFonts) {
    // One English face per size fills the cache to one short of its limit; the next label opens
    // its own face and then the Thai one, which must not close the face it is still using.
    FontCache::destroyInstance();
    // Sizes run from 10 to kMaxOpen + 8. The size 100 used next has to be a new one, which holds
    // while kMaxOpen is at most 91.
    for (int i = 0; i + 1 < static_cast<int>(FontCache::kMaxOpen); ++i)
        Label::createWithSystemFont("abc", "", static_cast<float>(10 + i));
    Label* mixed = Label::createWithSystemFont("abc \u0e01\u0e02", "", 100);
    float width = mixed->getContentSize().width;
    FontCache::destroyInstance();
    // The same label laid out with an empty cache is the reference, so a face lost or swapped
    // under pressure would show as a different width.
    EXPECT_EQ(Label::createWithSystemFont("abc \u0e01\u0e02", "", 100)->getContentSize().width, width);
}

TEST_F(LabelTest, SystemFontColourAndOpacity) {
    // A solid square keeps the middle pixel fully covered, so its colour is the text colour
    // without edge smoothing.
    Label* l = Label::createWithSystemFont("■", "", 80);
    l->setTextColor(Color4B(200, 0, 0, 255));
    l->setPosition(360, 640);
    m_scene->addChild(l);
    draw();
    Color4B mid = pixel(360.5f, 640.5f);
    EXPECT_TRUE(colourNear(mid, Color4B(200, 0, 0, 255), 3));
    l->setOpacity(128);
    draw();
    // Opacity 128 is about 0.502. Over white, red becomes 200 * 0.502 + 255 * 0.498, about 227,
    // and the other channels 255 * 0.498, about 127.
    EXPECT_TRUE(colourNear(pixel(360.5f, 640.5f), Color4B(227, 127, 127, 255), 3));
}

} // namespace

// Starts from the plain headless fixture because the test installs renderers of its own in two
// sizes.
class LabelRasterTest : public testsupport::HeadlessFixture {};

TEST_F(LabelRasterTest, ADenseTargetGetsTextAtItsDensityInTheSamePlace) {
    // The ink's box in design pixels after a frame into a target `factor` times the design size.
    struct Drawn {
        Size size;
        int lines = 0;
        float scale = 0;
        Rect ink;
    };
    const auto drawAt = [&](int factor) {
        auto renderer = HeadlessRenderer::create(720 * factor, 1280 * factor);
        // Ownership moves to the director on the next line, so this raw pointer is kept for
        // reading pixels and is used only within this call.
        HeadlessRenderer* target = renderer.get();
        director()->setRenderer(std::move(renderer));
        Scene* scene = runScene();
        scene->addChild(ColorLayer::create(Color4B(255, 255, 255, 255)));
        Label* l = Label::createWithSystemFont("Sharp text at two pixels a point", "", 24, Size(300, 0),
                                               TextHAlignment::CENTER);
        l->setColor(Color3B(0, 0, 0));
        l->setAnchorPoint(Vec2(0, 0));
        l->setPosition(100, 600);
        scene->addChild(l);
        step(1, 0);
        step(1, 0);
        Drawn d{l->getContentSize(), l->getLineCount(), l->getPictureScale(), {}};
        // Inverted start values let the first dark pixel set all four edges. If nothing is drawn
        // the width comes out hugely negative, which the check for more than 50 catches.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float y = 560; y < 720; ++y)
            for (float x = 60; x < 460; ++x) {
                // Coordinates are design pixels at both densities, so the two ink boxes can be
                // compared directly.
                const Color4B c = target->readPixel(x + 0.5f, y + 0.5f);
                // 380 is about half of 765, so faint edge pixels, which differ between densities,
                // do not widen the box.
                if (c.r + c.g + c.b >= 380) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
                y1 = std::max(y1, y + 1);
            }
        d.ink = Rect(x0, y0, x1 - x0, y1 - y0);
        return d;
    };
    const Drawn plain = drawAt(1), dense = drawAt(2);
    EXPECT_EQ(plain.scale, 1);
    EXPECT_EQ(dense.scale, 2) << "text is rasterised at the target's density";
    // Wrapping and size must not depend on the density, or a layout would shift from one screen to
    // another.
    EXPECT_EQ(plain.size.width, dense.size.width);
    EXPECT_EQ(plain.size.height, dense.size.height);
    EXPECT_EQ(plain.lines, dense.lines);
    ASSERT_GT(plain.ink.size.width, 50);
    // The same text in the same place, to the glyph widths' hinting (a few pixels a line).
    const float slack = std::max(2.0f, 0.015f * plain.ink.size.width);
    EXPECT_NEAR(plain.ink.getMinX(), dense.ink.getMinX(), slack);
    EXPECT_NEAR(plain.ink.getMaxX(), dense.ink.getMaxX(), slack);
    EXPECT_NEAR(plain.ink.getMinY(), dense.ink.getMinY(), 2);
    EXPECT_NEAR(plain.ink.getMaxY(), dense.ink.getMaxY(), 2);

    // Out-of-range densities are held to 1 .. 4.
    for (const float odd : {0.0f, -3.0f, 100.0f, std::nanf("")}) {
        // NaN fails every ordered comparison, so it can slip through a plain clamp; the two checks
        // below would fail if it did.
        Label::setRasterScale(odd);
        EXPECT_GE(Label::getRasterScale(), 1.0f);
        EXPECT_LE(Label::getRasterScale(), 4.0f);
    }
    // The scale is static and outlives this test, so it is put back for labels created later.
    Label::setRasterScale(1);
}

TEST_F(LabelTest, TheHeaviestFacePatternIsHeavierInEveryScript) {
    // A fontconfig pattern picks the boldest face of each language's own family: the Japanese,
    // Thai and Hindi words come out heavier than in their regular faces, not in a Latin fallback.
    struct Case {
        const char* language;
        const char* text;
    };
    const Case cases[] = {{"ja", "ゲームを終了"}, {"th", "ต้องการออก"}, {"hi", "खेल छोड़ें"}, {"ru", "Выйти"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const FontFace heavy = FontSelector::faceForLanguage(c.language, FontSelector::kHeaviestSans);
        const FontFace regular = FontSelector::faceForLanguage(c.language);
        ASSERT_FALSE(heavy.file.empty());
        // fonts-noto-core and fonts-noto-cjk carry a bold face for each of these scripts.
        EXPECT_NE(heavy.file, regular.file);
        Label* bold = Label::createWithSystemFont(c.text, FontSelector::kHeaviestSans, 40);
        Label* plain = Label::createWithSystemFont(c.text, "", 40);
        // The face depends on the language as well as the pattern, so both labels need it before
        // they are drawn.
        bold->setLanguage(c.language);
        plain->setLanguage(c.language);
        for (Label* l : {bold, plain})
            l->setColor(Color3B(0, 0, 0));
        bold->setPosition(360, 300);
        plain->setPosition(360, 600);
        m_scene->addChild(bold);
        m_scene->addChild(plain);
        draw();
        const int boldInk = ink(60, 250, 660, 350), plainInk = ink(60, 550, 660, 650);
        // Asks for 20 percent more ink in whole numbers, multiplying before dividing: 1005 regular
        // pixels require more than 1206.
        EXPECT_GT(boldInk, plainInk * 12 / 10) << boldInk << " vs " << plainInk;
        bold->removeFromParent();
        plain->removeFromParent();
    }
}

TEST_F(LabelTest, ANamedFaceDrawsItsLanguagesCharactersAndOthersFallBack) {
    // The heavy face has far more ink than the regular one for the same words; a Thai word in the
    // same label still comes from a face that has Thai.
    Label* heavy = Label::createWithSystemFont("Quick match", "Noto Sans Black", 40);
    Label* regular = Label::createWithSystemFont("Quick match", "", 40);
    Label* mixed = Label::createWithSystemFont("เปิด", "Noto Sans Black", 40);
    for (Label* l : {heavy, regular, mixed})
        l->setColor(Color3B(0, 0, 0));
    heavy->setPosition(360, 300);
    regular->setPosition(360, 600);
    mixed->setPosition(360, 900);
    for (Label* l : {heavy, regular, mixed})
        m_scene->addChild(l);
    draw();
    // When the named face is not installed the lookup returns the regular one, and comparing it
    // with itself would fail without saying anything about the label code.
    if (FontSelector::faceForLanguage("en", "Noto Sans Black") == FontSelector::faceForLanguage("en"))
        GTEST_SKIP() << "no heavy face on this machine";
    const int heavyInk = ink(100, 250, 620, 350), regularInk = ink(100, 550, 620, 650);
    // The margin is 30 percent here: 1000 regular pixels require more than 1300.
    EXPECT_GT(heavyInk, regularInk * 13 / 10) << heavyInk << " vs " << regularInk;
    EXPECT_GT(ink(200, 850, 520, 950), 100);
}
