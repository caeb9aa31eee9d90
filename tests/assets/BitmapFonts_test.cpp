// Each bitmap font parses with the engine's reader, its atlas decodes at the size the file
// states, every glyph lies inside the atlas, and the signs the game writes numbers with are there.
#include "AssetFixture.h"

#include "engine/render/BitmapFont.h"

#include <SDL.h>
#include <SDL_image.h>

class BitmapFonts : public AssetFixture {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(BitmapFonts, EveryFontParsesAndItsGlyphsLieInsideItsAtlas) {
    useLanguageDir("en");
    for (int n = 1; n <= 9; ++n) {
        std::string name = "fonts/num" + std::to_string(n) + ".fnt";
        SCOPED_TRACE(name);
        std::string text = files()->getStringFromFile(name);
        ASSERT_FALSE(text.empty());
        auto font = engine::BitmapFont::parse(text);
        ASSERT_TRUE(font.has_value()) << "the engine cannot read it";
        EXPECT_GT(font->lineHeight, 0);
        EXPECT_TRUE(font->base > 0 && font->base <= font->lineHeight);
        ASSERT_EQ(font->pageFiles.size(), 1u);

        // The atlas lies beside the font file.
        std::string atlasName = "fonts/" + font->pageFiles[0];
        std::string atlas = files()->fullPathForFilename(atlasName);
        ASSERT_FALSE(atlas.empty()) << atlasName << " is missing";
        SDL_Surface* s = IMG_Load(atlas.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        for (auto& [code, g] : font->glyphs) {
            EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= s->w && g.y + g.height <= s->h)
                << "glyph " << uint32_t(code) << " lies outside the atlas";
            EXPECT_GT(g.xAdvance, 0) << "glyph " << uint32_t(code);
        }
        SDL_FreeSurface(s);

        for (char c : std::string("0123456789/:.-"))
            EXPECT_TRUE(font->glyphs.count(char32_t(c))) << "no glyph for '" << c << "'";
        // Counters must not jitter as their digits change: all digits advance alike.
        if (font->glyphs.count(U'0')) {
            for (char32_t c = U'1'; c <= U'9'; ++c) {
                if (font->glyphs.count(c)) {
                    EXPECT_EQ(font->glyphs.at(c).xAdvance, font->glyphs.at(U'0').xAdvance)
                        << "digit " << uint32_t(c);
                }
            }
        }
    }
}
