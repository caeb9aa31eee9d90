/*
 * Checks how FileUtils turns names into full paths, reads files and property lists, and chooses
 * its asset and writable folders. The fixture points a fresh instance at an empty temporary
 * folder, so a test creates exactly the files its lookups may find. Lookups walk the search path
 * list in order, and the reading calls go through the same lookup. Tests about the environment set
 * their variables first and only then make the instance, or clear the stored path, because that is
 * when the folder is worked out anew.
 */
#include "engine/app/Singletons.h"
#include "engine/platform/FileUtils.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using engine::FileUtils;
using testsupport::ScopedEnv;
namespace fs = std::filesystem;

namespace {

// Replaces any earlier content. The stream is a temporary, so it is flushed and closed when the
// statement ends, and the file is complete before the caller looks it up.
void writeFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

// The pointer fu is borrowed from the singleton. A test that destroys the instance must call
// getInstance() again instead of using fu.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Search paths, the read limit and the writable path live in the singleton, so without a
        // reset one test's settings would reach the next.
        engine::Singletons::resetAll();
        fu = FileUtils::getInstance();
        fu->setAssetRoot(tmp.str());
    }
    void TearDown() override { engine::Singletons::resetAll(); }

    testsupport::TempDir tmp;
    FileUtils* fu = nullptr;
};

} // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderAfterTheRoot) {
    // The same name is placed in three folders, two or one, so the path that comes back tells how
    // far down the list the search went.
    writeFile(tmp.path() / "raw/string_e.xml", "root");
    writeFile(tmp.path() / "gfx/game/small/bg.webp", "tier");
    writeFile(tmp.path() / "gfx/game/ja/bg.webp", "lang");
    writeFile(tmp.path() / "gfx/game/en/bg.webp", "en");
    writeFile(tmp.path() / "gfx/game/ja/title.webp", "lang");
    writeFile(tmp.path() / "gfx/game/en/title.webp", "en");
    writeFile(tmp.path() / "gfx/game/en/only_en.webp", "en");
    fs::create_directories(tmp.path() / "gfx/game/small/dir.webp"); // a folder is not a file
    writeFile(tmp.path() / "gfx/game/en/dir.webp", "en");

    // The empty entry stands for the asset root itself. It comes first, which is why
    // raw/string_e.xml is found without any added path.
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{""});
    for (const char* p : {"gfx/game/small", "gfx/game/ja", "gfx/game/en"})
        fu->addSearchPath(p);

    const std::string root = fu->getAssetRoot();
    struct Case {
        const char* name;
        std::string expected;
    };
    // An empty expected path means not found. For title.webp the root and small have nothing, ja
    // has a file, and the copy in en is never reached. For dir.webp the match in small is a
    // folder, so the search goes on to en.
    const Case cases[] = {
        {"raw/string_e.xml", root + "raw/string_e.xml"},
        {"bg.webp", root + "gfx/game/small/bg.webp"},
        {"title.webp", root + "gfx/game/ja/title.webp"},
        {"only_en.webp", root + "gfx/game/en/only_en.webp"},
        {"dir.webp", root + "gfx/game/en/dir.webp"},
        {"missing.webp", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected);
        EXPECT_EQ(fu->isFileExist(c.name), !c.expected.empty());
    }

    // Absolute names and absolute search paths are taken as they are.
    EXPECT_EQ(fu->fullPathForFilename(root + "raw/string_e.xml"), root + "raw/string_e.xml");
    EXPECT_EQ(fu->fullPathForFilename(root + "raw/nothing.xml"), "");
    // This replaces the whole list, including the empty entry for the root, so relative names are
    // now looked up under en alone.
    fu->setSearchPaths({root + "gfx/game/en"});
    EXPECT_EQ(fu->fullPathForFilename("bg.webp"), root + "gfx/game/en/bg.webp");
    EXPECT_EQ(fu->fullPathForFilename("raw/string_e.xml"), ""); // the root was dropped with the list
    // With true the path goes to the front, so ja now wins although en is still listed. The
    // relative path is still resolved against the asset root, even with no root entry in the list.
    fu->addSearchPath("gfx/game/ja", true);
    EXPECT_EQ(fu->fullPathForFilename("bg.webp"), root + "gfx/game/ja/bg.webp");
}

TEST_F(FileUtilsTest, ChangingTheRootFollowsRelativePathsAndMissesAreNotRemembered) {
    testsupport::TempDir other;
    writeFile(tmp.path() / "a.txt", "first");
    // This lookup succeeds before the root changes, so a path remembered from it would show up
    // below: the first a.txt still exists on disk, but must no longer be found.
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "first");
    fu->setAssetRoot(other.str());
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), "");
    writeFile(other.path() / "a.txt", "second"); // appears after a failed lookup (a download)
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "second");
}

TEST_F(FileUtilsTest, ReadsWholeFilesWithinTheLimit) {
    // The explicit length of 10 keeps the zero bytes. Built from the literal alone, the string
    // would end at the first one and be empty.
    const std::string binary("\x00\x01\xff\n\r\x00 end", 10);
    writeFile(tmp.path() / "bin.dat", binary);
    writeFile(tmp.path() / "empty.dat", "");
    // The old content shows that readFile replaces its output instead of appending, and further
    // down that a failed read empties it.
    std::string out = "stale";
    EXPECT_TRUE(fu->readFile("bin.dat", out));
    EXPECT_EQ(out, binary);
    // An empty file is a success. Only the return value tells it from a missing one, since both
    // leave the output empty.
    EXPECT_TRUE(fu->readFile("empty.dat", out));
    EXPECT_EQ(out, "");
    out = "stale";
    EXPECT_FALSE(fu->readFile("nothing.dat", out));
    EXPECT_EQ(out, "");

    // The limit is inclusive: the 10-byte file is read at a limit of 10 and refused at 9.
    fu->setMaxReadSize(10);
    EXPECT_TRUE(fu->readFile("bin.dat", out));
    fu->setMaxReadSize(9);
    EXPECT_FALSE(fu->readFile("bin.dat", out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(fu->getValueMapFromFile("bin.dat").size(), 0u);
}

TEST_F(FileUtilsTest, PropertyListFilesThatDoNotParseGiveEmptyResults) {
    const std::string good = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                             "<key>BTN_CLICK</key><string>click.ogg</string>"
                             "<key>POP_WARN</key><string>warn.ogg</string></dict></plist>";
    writeFile(tmp.path() / "raw/good.plist", good);
    // The text has 153 characters, so the cut at 76 falls just after the first string element
    // opens. One key is already complete by then, and still no partial map may come back.
    writeFile(tmp.path() / "raw/truncated.plist", good.substr(0, good.size() / 2));
    // A fixed formula gives the same bytes on each run. As 131 is odd, every byte value occurs
    // once in each stretch of 256, zero bytes included.
    std::string garbage(2048, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 131 + 17) & 0xff);
    writeFile(tmp.path() / "raw/garbage.plist", garbage);
    // Well formed, but its top level is an array: the map reader must give nothing, while the
    // vector reader gives its one element.
    writeFile(tmp.path() / "raw/array.plist", "<plist><array><string>x</string></array></plist>");

    auto m = fu->getValueMapFromFile("raw/good.plist");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m.at("POP_WARN").asString(), "warn.ogg");
    for (const char* name :
         {"raw/truncated.plist", "raw/garbage.plist", "raw/array.plist", "raw/missing.plist"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fu->getValueMapFromFile(name).empty());
    }
    EXPECT_EQ(fu->getValueVectorFromFile("raw/array.plist").size(), 1u);
    EXPECT_TRUE(fu->getValueVectorFromFile("raw/garbage.plist").empty());
}

TEST_F(FileUtilsTest, WritableDirectoryFollowsXdgThenHomeAndIsCreatedOnFirstUse) {
    // HOME holds for all the blocks below, while each block sets its own XDG_DATA_HOME.
    ScopedEnv home("HOME", tmp.str().c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (tmp.str() + "/xdg").c_str());
        // Clearing the path makes the next getWritablePath() work it out from the environment
        // again.
        FileUtils::getInstance()->setWritablePath("");
        const std::string dir = FileUtils::getInstance()->getWritablePath();
        EXPECT_EQ(dir, tmp.str() + "/xdg/velumi/");
        EXPECT_TRUE(fs::is_directory(dir));
    }
    {
        // The XDG rules accept absolute paths only, so a relative value counts as not set and the
        // folder under HOME is used.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        FileUtils::getInstance()->setWritablePath("");
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), tmp.str() + "/.local/share/velumi/");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        FileUtils::getInstance()->setWritablePath("");
        FileUtils* f = FileUtils::getInstance();
        f->setWritablePath(tmp.str() + "/custom/data");
        // Setting the path touches nothing on disk. The folder, with its missing parents, is made
        // by getWritablePath(), which also adds the closing slash.
        EXPECT_FALSE(fs::exists(tmp.path() / "custom"));
        EXPECT_EQ(f->getWritablePath(), tmp.str() + "/custom/data/");
        EXPECT_TRUE(fs::is_directory(tmp.path() / "custom/data"));
        // It will hold the player's secret: a folder the game makes is for this user alone.
        EXPECT_EQ(fs::status(tmp.path() / "custom/data").permissions() &
                      (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);

        // A plain file stands where a parent folder is needed, so creation must fail, and an empty
        // path reports that.
        writeFile(tmp.path() / "blocker", "a file where the folder should go");
        f->setWritablePath(tmp.str() + "/blocker/data");
        EXPECT_EQ(f->getWritablePath(), "");
    }
}

TEST_F(FileUtilsTest, AssetRootComesFromTheEnvironmentOrTheTreeAroundTheExecutable) {
    {
        ScopedEnv env("VELUMI_ASSETS", tmp.str().c_str());
        // The asset root is chosen while an instance is being made, so the one from SetUp has to
        // go after the variable is set.
        FileUtils::destroyInstance();
        EXPECT_EQ(FileUtils::getInstance()->getAssetRoot(), tmp.str() + "/");
    }
    {
        ScopedEnv env("VELUMI_ASSETS", nullptr);
        FileUtils::destroyInstance();
        if (!fs::is_directory(fs::path(VELUMI_ASSET_DIR) / "raw"))
            GTEST_SKIP() << "the committed assets are not generated yet";
        // Appending an empty part gives the path a closing slash. Without it the two would differ,
        // as path comparison counts a trailing separator.
        EXPECT_EQ(fs::path(FileUtils::getInstance()->getAssetRoot()), fs::path(VELUMI_ASSET_DIR) / "");
    }
}

// Where the assets are found for a program in a given folder: an installed game, a build folder
// inside the tree, one anywhere else (the tree it was configured from), in that order.
TEST(FileUtilsAssetRoot, InstalledLayoutBuildTreeOrTheConfiguredSource) {
    testsupport::TempDir tmp;
    const fs::path t = tmp.path();
    auto folder = [&](const std::string& rel) {
        fs::create_directories(t / rel);
        return (t / rel).string();
    };
    folder("prefix/bin");
    folder("prefix/share/velumi/raw");
    // This folder is nearer to the executable than tree/assets, so the upward search must look
    // inside a candidate and not stop at the name. The install holds only raw and the tree only
    // gfx: either one marks game assets.
    folder("tree/build/tests/engine/assets"); // CMake's own, holding no game assets
    folder("tree/assets/gfx");
    folder("elsewhere/build/tests");
    folder("source/assets/raw");
    const std::string source = (t / "source/assets").string();
    struct Case {
        const char* name;
        std::string exeDir, sourceAssets, want;
    };
    const Case cases[] = {
        {"installed", (t / "prefix/bin").string(), source, (t / "prefix/share/velumi/").string()},
        {"build folder in the tree", (t / "tree/build/tests/engine").string(), source,
         (t / "tree/assets/").string()},
        {"build folder anywhere", (t / "elsewhere/build/tests").string(), source, source + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileUtils::assetRootBeside(c.exeDir, c.sourceAssets), c.want);
    }
}

// The game's lookup order for one language; a language text that is not a plain folder name (it
// may come from the host) never leads the lookup out of gfx/game.
TEST_F(FileUtilsTest, GameSearchPathsForALanguage) {
    using Paths = std::vector<std::string>;
    // When the language is English its folder and the fallback are the same, and the list keeps
    // both entries.
    const Paths english = {"", "gfx/game/small", "gfx/game/en", "gfx/game/en"};
    const std::pair<std::string, Paths> cases[] = {
        {"ja", {"", "gfx/game/small", "gfx/game/ja", "gfx/game/en"}},
        {"zh_cn", {"", "gfx/game/small", "gfx/game/zh_cn", "gfx/game/en"}},
        {"en", english},
        {"", english},
        {"../../etc", english},
        {"ja/../..", english},
    };
    // The same instance is used for all cases, so an exact match also shows that each call
    // replaces the previous list.
    for (const auto& [language, want] : cases) {
        fu->setGameSearchPaths(language);
        EXPECT_EQ(fu->getSearchPaths(), want) << language;
    }
}
