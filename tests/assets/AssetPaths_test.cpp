// Every picture the game names is found through the search paths of every language, and in the
// directory it belongs to: worded pictures in the language's own directory (never through the
// English fallback, never in the tier directory that would hide them), neutral ones in the tier.
#include "AssetCatalog.h"
#include "AssetFixture.h"

#include <filesystem>

using assetcatalog::Place;

namespace {

bool existsBelowRoot(const std::string& rel) {
    return std::filesystem::is_regular_file(std::string(VELUMI_ASSET_DIR) + "/" + rel);
}

} // namespace

class AssetPaths : public AssetFixture {};

TEST_F(AssetPaths, EveryPictureResolvesFromItsOwnDirectoryInEveryLanguage) {
    int failures = 0;
    for (auto& lang : assetcatalog::languages()) {
        useLanguageDir(lang.dir);
        for (auto& pic : assetcatalog::pictures()) {
            if (pic.place == Place::KoreanOnly && lang.dir != "kor") continue;
            std::string got = resolve(pic.path);
            std::string small = "gfx/game/small/" + pic.path, own = "gfx/game/" + lang.dir + "/" + pic.path;
            bool ok = false;
            switch (pic.place) {
            case Place::Neutral:
                ok = got == small;
                break;
            case Place::Worded:
            case Place::KoreanOnly:
                ok = got == own;
                break;
            case Place::Either:
                ok = got == small || got == own;
                break;
            }
            if (!ok && failures++ < 40)
                ADD_FAILURE() << lang.code << ": " << pic.path << " resolved to '" << got << "', expected "
                              << (pic.place == Place::Neutral ? small : own);
        }
    }
    EXPECT_EQ(failures, 0) << "pictures missing or in the wrong directory (first 40 listed)";
}

// A picture that may or may not carry words must still be placed one way only: in the tier
// directory alone, or in every language directory and not in the tier.
TEST_F(AssetPaths, PicturesThatMayCarryWordsArePlacedConsistently) {
    for (auto& pic : assetcatalog::pictures()) {
        if (pic.place != Place::Either) continue;
        bool inSmall = existsBelowRoot("gfx/game/small/" + pic.path);
        int inLanguages = 0;
        for (auto& lang : assetcatalog::languages())
            inLanguages += existsBelowRoot("gfx/game/" + lang.dir + "/" + pic.path);
        bool tierOnly = inSmall && inLanguages == 0;
        bool everyLanguage = !inSmall && inLanguages == int(assetcatalog::languages().size());
        EXPECT_TRUE(tierOnly || everyLanguage) << pic.path << ": in the tier directory " << inSmall << ", in "
                                               << inLanguages << " language directories";
    }
}

TEST_F(AssetPaths, DataFilesLieAtTheAssetRoot) {
    useLanguageDir("en");
    std::vector<std::string> files = {"raw/SoundEffects.plist", "raw/stage_all.dat", "mfx/01.ogg"};
    for (auto& lang : assetcatalog::languages())
        files.push_back(lang.stringFile);
    for (int i = 1; i <= 9; ++i)
        files.push_back("fonts/num" + std::to_string(i) + ".fnt");
    for (auto& f : files)
        EXPECT_EQ(resolve(f), f);
}
