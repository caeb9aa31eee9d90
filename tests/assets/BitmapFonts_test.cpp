// Each bitmap font parses as a text BMFont, its atlas decodes at the size the file states, every
// glyph lies inside the atlas, and the signs the game writes numbers with are all there.
#include "AssetFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <map>
#include <sstream>

namespace {

struct FontFile {
    std::map<std::string, std::map<std::string, std::string>> single; // info, common, page
    std::map<int, std::map<std::string, int>> chars;
    int declaredChars = -1;
    std::string error;
};

// Splits `key=value` pairs; quoted values may hold spaces.
std::map<std::string, std::string> pairs(const std::string& rest) {
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == ' ') ++i;
        size_t eq = rest.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = rest.substr(i, eq - i);
        size_t v = eq + 1, end;
        std::string value;
        if (v < rest.size() && rest[v] == '"') {
            end = rest.find('"', v + 1);
            if (end == std::string::npos) end = rest.size();
            value = rest.substr(v + 1, end - v - 1);
            ++end;
        } else {
            end = rest.find(' ', v);
            if (end == std::string::npos) end = rest.size();
            value = rest.substr(v, end - v);
        }
        out[key] = value;
        i = end;
    }
    return out;
}

FontFile parseFnt(const std::string& text) {
    FontFile f;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        size_t sp = line.find(' ');
        std::string tag = line.substr(0, sp);
        auto kv = pairs(sp == std::string::npos ? "" : line.substr(sp + 1));
        if (tag == "info" || tag == "common" || tag == "page") {
            f.single[tag] = kv;
        } else if (tag == "chars") {
            f.declaredChars = std::stoi(kv["count"]);
        } else if (tag == "char") {
            std::map<std::string, int> c;
            for (auto& [k, v] : kv) c[k] = std::stoi(v);
            f.chars[c["id"]] = c;
        } else if (tag != "kernings" && tag != "kerning") {
            f.error = "unknown line: " + line;
        }
    }
    return f;
}

} // namespace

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
        FontFile f = parseFnt(text);
        ASSERT_TRUE(f.error.empty()) << f.error;
        ASSERT_TRUE(f.single.count("info") && f.single.count("common") && f.single.count("page"));
        EXPECT_EQ(f.declaredChars, int(f.chars.size()));
        auto& common = f.single["common"];
        int lineHeight = std::stoi(common["lineHeight"]), base = std::stoi(common["base"]);
        EXPECT_GT(lineHeight, 0);
        EXPECT_TRUE(base > 0 && base <= lineHeight);
        EXPECT_EQ(common["pages"], "1");

        // The atlas lies beside the font file.
        std::string atlasName = "fonts/" + f.single["page"]["file"];
        std::string atlas = files()->fullPathForFilename(atlasName);
        ASSERT_FALSE(atlas.empty()) << atlasName << " is missing";
        SDL_Surface* s = IMG_Load(atlas.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(s->w, std::stoi(common["scaleW"]));
        EXPECT_EQ(s->h, std::stoi(common["scaleH"]));
        for (auto& [id, c] : f.chars) {
            EXPECT_TRUE(c.at("x") >= 0 && c.at("y") >= 0 && c.at("x") + c.at("width") <= s->w &&
                        c.at("y") + c.at("height") <= s->h)
                << "glyph " << id << " lies outside the atlas";
            EXPECT_GT(c.at("xadvance"), 0) << "glyph " << id;
        }
        SDL_FreeSurface(s);

        for (char c : std::string("0123456789/:.-")) EXPECT_TRUE(f.chars.count(c)) << "no glyph for '" << c << "'";
        // Counters must not jitter as their digits change: all digits advance alike.
        for (char c = '1'; c <= '9'; ++c) {
            if (f.chars.count(c) && f.chars.count('0')) {
                EXPECT_EQ(f.chars[c]["xadvance"], f.chars['0']["xadvance"]) << "digit " << c;
            }
        }
    }
}
