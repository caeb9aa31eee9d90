// Every picture decodes the way the game loads it and has the size its layout needs.
#include "AssetCatalog.h"
#include "AssetFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <map>
#include <optional>

namespace {

struct Dim {
    int w = 0, h = 0;
};

} // namespace

class Pictures : public AssetFixture {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP); }
    static void TearDownTestSuite() { IMG_Quit(); }

    // Decoded size of the file a name resolves to, cached per file; nothing when it does not decode.
    std::optional<Dim> decodedSize(const std::string& name) {
        std::string full = files()->fullPathForFilename(name);
        if (full.empty()) return std::nullopt;
        if (auto it = m_cache.find(full); it != m_cache.end()) return it->second;
        std::optional<Dim> d;
        if (SDL_Surface* s = IMG_Load(full.c_str())) {
            d = Dim{s->w, s->h};
            SDL_FreeSurface(s);
        }
        m_cache[full] = d;
        return d;
    }

    std::map<std::string, std::optional<Dim>> m_cache;
};

TEST_F(Pictures, EveryPictureDecodesWithTheSizeItsLayoutNeeds) {
    for (auto& lang : assetcatalog::languages()) {
        useLanguageDir(lang.dir);
        for (auto& pic : assetcatalog::pictures()) {
            if (pic.place == assetcatalog::Place::KoreanOnly && lang.dir != "kor") continue;
            if (files()->fullPathForFilename(pic.path).empty()) continue; // reported by the path test
            auto d = decodedSize(pic.path);
            if (!d) {
                ADD_FAILURE() << lang.dir << ": " << pic.path << " does not decode: " << IMG_GetError();
                continue;
            }
            const auto& s = pic.size;
            std::string where =
                lang.dir + ": " + pic.path + " is " + std::to_string(d->w) + "x" + std::to_string(d->h);
            if (s.exactW) {
                EXPECT_EQ(d->w, s.exactW) << where;
            }
            if (s.exactH) {
                EXPECT_EQ(d->h, s.exactH) << where;
            }
            EXPECT_GE(d->w, s.minW) << where;
            EXPECT_GE(d->h, s.minH) << where;
            if (s.maxW) {
                EXPECT_LE(d->w, s.maxW) << where;
            }
            if (s.maxH) {
                EXPECT_LE(d->h, s.maxH) << where;
            }
        }
    }
}

TEST_F(Pictures, FramesAndPressedImagesShareTheirPicturesSize) {
    for (auto& lang : assetcatalog::languages()) {
        useLanguageDir(lang.dir);
        for (auto& group : assetcatalog::sameSizeGroups()) {
            auto first = decodedSize(group.front());
            if (!first) continue; // missing or broken files are reported above
            for (auto& other : group) {
                auto d = decodedSize(other);
                if (!d) continue;
                EXPECT_TRUE(d->w == first->w && d->h == first->h)
                    << lang.dir << ": " << other << " is " << d->w << "x" << d->h << " but " << group.front()
                    << " is " << first->w << "x" << first->h;
            }
        }
    }
}

// The online HUD swaps a missing flag for none.webp, so every flag must fit the same frame.
TEST_F(Pictures, EveryFlagHasTheSizeOfTheFallbackFlag) {
    useLanguageDir("en");
    auto none = decodedSize("country/none.webp");
    ASSERT_TRUE(none);
    EXPECT_GT(none->w, none->h); // flags are landscape
    for (auto& code : assetcatalog::countryCodes()) {
        auto d = decodedSize("country/" + code + ".webp");
        ASSERT_TRUE(d) << code;
        EXPECT_TRUE(d->w == none->w && d->h == none->h) << code << " is " << d->w << "x" << d->h;
    }
}
