// Every picture the game names is found through the search paths of every language, and in the
// directory it belongs to: worded pictures in the language's own directory (never through the
// English fallback, never in the tier directory that would hide them), neutral ones in the tier.
#include "AssetCatalog.h"
#include "AssetFixture.h"

#include <filesystem>
#include <map>

using assetcatalog::Place;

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
            }
            if (!ok && failures++ < 40)
                ADD_FAILURE() << lang.code << ": " << pic.path << " resolved to '" << got << "', expected "
                              << (pic.place == Place::Neutral ? small : own);
        }
    }
    EXPECT_EQ(failures, 0) << "pictures missing or in the wrong directory (first 40 listed)";
}

// The generator's list is the whole set it drew: every picture under gfx/game is listed with
// the kind its place says (the test above checks the other way, list to disk), and every size
// of the layout belongs to a listed picture.
TEST_F(AssetPaths, TheListNamesEveryPictureOnDiskWithItsPlace) {
    ASSERT_FALSE(assetcatalog::pictures().empty()) << "assets/pictures.lst is missing or bad";
    std::map<std::string, Place> listed;
    for (auto& pic : assetcatalog::pictures())
        EXPECT_TRUE(listed.emplace(pic.path, pic.place).second) << pic.path << " is listed twice";
    const std::filesystem::path game = std::string(VELUMI_ASSET_DIR) + "/gfx/game";
    auto walk = [&](const std::string& dir, auto&& expect) {
        for (auto& entry : std::filesystem::recursive_directory_iterator(game / dir)) {
            if (!entry.is_regular_file()) continue;
            const std::string rel = std::filesystem::relative(entry.path(), game / dir).generic_string();
            const auto it = listed.find(rel);
            EXPECT_TRUE(it != listed.end() && expect(it->second))
                << dir << "/" << rel << " is not listed as lying there";
        }
    };
    walk("small", [](Place p) { return p == Place::Neutral; });
    for (auto& lang : assetcatalog::languages())
        walk(lang.dir,
             [&](Place p) { return p == Place::Worded || (p == Place::KoreanOnly && lang.dir == "kor"); });
    for (auto& [path, size] : assetcatalog::sizes())
        EXPECT_TRUE(listed.count(path)) << path << " has a size but is not in the list";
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
