/*
 * These tests run AppManager against real files in a temporary directory: the masked list of
 * downloaded pictures, the save file and the stage file. Names are added to the list as pictures
 * arrive, and a later check, or the end of the core, deletes the files named and then the list
 * itself. The helpers read and write that list directly, so a test can plant names the core would
 * not have written. Most cases are about what must survive such a list.
 */
#include "support/AppFixture.h"

#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/platform/FileUtils.h"
#include "rules/StageData.h"
#include "rules/StageSolver.h"
#include "util/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DownloadListTest : public testsupport::AppFixture {
protected:
    // True for folders as well as files, which the check on emptydir relies on.
    bool exists(const std::string& path) const {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }
    void touch(const std::string& path) const { std::ofstream(path) << "x"; }
    // Takes a copy because mask works in place. The same call masks and unmasks, so readList uses
    // it as well. The stream is a temporary, so the file is complete when the statement ends.
    void writeList(std::string plain) const {
        SaveFile::mask(plain);
        std::ofstream(writable(AppManager::kDownListFile), std::ios::binary) << plain;
    }
    std::string readList() const {
        std::ifstream in(writable(AppManager::kDownListFile), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        SaveFile::mask(s);
        return s;
    }
};

// A missing file is still recorded and does not stop the later clean-up, while a name with a path
// in it is refused when it is added. Each name is followed by a comma, the last one too.
TEST_F(DownloadListTest, RecordsNamesMaskedAndDeletesThemLater) {
    AppManager* core = start();
    touch(writable("promo_1.webp"));
    touch(writable("promo_2.png"));
    core->addDownImgFiles("promo_1.webp");
    core->addDownImgFiles("promo_2.png");
    core->addDownImgFiles("gone.png"); // never written, or already removed
    core->addDownImgFiles("../escape.png");
    EXPECT_EQ(readList(), "promo_1.webp,promo_2.png,gone.png,");
    core->checkDownImgFiles();
    EXPECT_FALSE(exists(writable("promo_1.webp")));
    EXPECT_FALSE(exists(writable("promo_2.png")));
    EXPECT_FALSE(exists(writable(AppManager::kDownListFile)));
    core->checkDownImgFiles(); // no list: nothing to do
}

TEST_F(DownloadListTest, ATamperedListCannotDeleteAnythingOutsideTheWritableDirectory) {
    AppManager* core = start();
    // Lies beside the test's directory, not in it; the process id keeps parallel runs apart.
    const std::string outside = dir.path().parent_path() / ("velumi-outside-" + std::to_string(::getpid()));
    touch(outside);
    ::mkdir(writable("sub").c_str(), 0755);
    ::mkdir(writable("emptydir").c_str(), 0755);
    touch(writable("sub/inner.png"));
    touch(writable("kept.png"));
    touch(writable("ok.png"));
    // Only ok.png is a plain name of a regular file here. The rest climb out, are absolute, name a
    // folder, reach into one, are empty or start with a zero byte. That byte is built as a
    // std::string because a literal would end at it.
    writeList("../" + std::filesystem::path(outside).filename().string() + "," + outside +
              ",.,..,sub/inner.png,,ok.png," + std::string(1, '\0') + "kept.png/,sub,emptydir");
    core->checkDownImgFiles();
    EXPECT_TRUE(exists(outside));
    EXPECT_TRUE(exists(writable("sub/inner.png")));
    EXPECT_TRUE(exists(writable("kept.png")));
    // An empty folder is the telling case: std::remove deletes one on POSIX systems, so the core
    // has to look at the type first.
    EXPECT_TRUE(exists(writable("emptydir")));
    EXPECT_FALSE(exists(writable("ok.png")));
    EXPECT_FALSE(exists(writable(AppManager::kDownListFile)));
    // The temporary directory's own clean-up does not reach this file.
    std::remove(outside.c_str());
}

// When the writable directory cannot be made, a list in the folder the game was started from
// names files there: they are not the game's to delete, and no list is written there either.
TEST_F(DownloadListTest, WithoutAWritableDirectoryTheCurrentFolderIsLeftAlone) {
    // A regular file stands where the parent folder should be, so blocker/data cannot be created,
    // whatever rights the tests run with.
    std::ofstream(writable("blocker")) << "a file where a folder would have to be";
    engine::FileUtils::getInstance()->setWritablePath(writable("blocker/data"));
    const std::filesystem::path cwd = dir.path() / "cwd";
    std::filesystem::create_directory(cwd);
    touch((cwd / "photo.jpg").string());
    std::string list = "photo.jpg,";
    SaveFile::mask(list);
    std::ofstream(cwd / AppManager::kDownListFile, std::ios::binary) << list;
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before the checks, which
    // use full paths.
    std::filesystem::current_path(cwd);

    AppManager* core = start();
    core->addDownImgFiles("promo.webp");
    core->checkDownImgFiles();
    // Ended while still in that folder, because the core also deletes listed downloads when it
    // ends.
    AppManager::purgeSharedAppManager();
    std::filesystem::current_path(before);

    EXPECT_TRUE(exists((cwd / "photo.jpg").string()));
    std::ifstream in(cwd / AppManager::kDownListFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Byte for byte the planted list: promo.webp was not added and the list was not deleted.
    EXPECT_EQ(ss.str(), list);
}

// The list is a file anyone with access to the folder can change; the game's own files are never
// downloads, whatever it says.
TEST_F(DownloadListTest, TheGamesOwnFilesAreNeverDeletedThroughTheList) {
    AppManager* core = start();
    const std::string own[] = {"kvgames.sav",         "kvgames.sav.bad", "kvgames.sav.bad.2",
                               "kvgames.sav.tmp.1.1", "settings.db",     "settings.db-journal",
                               "settings.db.corrupt", "analytics.jsonl", "velumi.lock",
                               "velumi.log"};
    std::string list;
    for (const std::string& name : own) {
        // Some of these may already exist because the core is running; touch would overwrite their
        // contents.
        if (!exists(writable(name))) touch(writable(name));
        list += name + ",";
    }
    // An ordinary download at the end of the list shows that the list was worked through and not
    // just rejected.
    touch(writable("promo.png"));
    writeList(list + "promo.png,");
    core->addDownImgFiles("kvgames.sav");
    core->checkDownImgFiles();
    for (const std::string& name : own)
        EXPECT_TRUE(exists(writable(name))) << name;
    EXPECT_FALSE(exists(writable("promo.png")));
    EXPECT_FALSE(exists(writable(AppManager::kDownListFile)));
}

// A list of zero bytes names nothing and is left alone, unlike one with names, which goes once it
// has been handled.
TEST_F(DownloadListTest, AnEmptyListStaysInPlace) {
    AppManager* core = start();
    std::ofstream(writable(AppManager::kDownListFile)).close();
    core->checkDownImgFiles();
    EXPECT_TRUE(exists(writable(AppManager::kDownListFile)));
}

TEST_F(DownloadListTest, TheCoreDeletesTheDownloadsWhenItEnds) {
    AppManager* core = start();
    touch(writable("promo.webp"));
    core->addDownImgFiles("promo.webp");
    AppManager::purgeSharedAppManager();
    EXPECT_FALSE(exists(writable("promo.webp")));
}

// Text that was never masked cannot be read as a save: the core starts from index 0 and the old
// file stays under the bad-file name. Saving afterwards writes a good file under the usual name.
TEST_F(DownloadListTest, SaveDataGoesToTheWritableDirectoryAndABadFileIsKeptAside) {
    std::ofstream(writable(SaveFile::kFileName), std::ios::binary) << "plain text, not masked";
    AppManager* core = start();
    EXPECT_EQ(core->m_saveData->getSaveIdx(), 0);
    EXPECT_TRUE(exists(writable(SaveFile::kBadFileName)));
    core->m_saveData->setWin(2);
    ASSERT_TRUE(core->saveSaveData());
    EXPECT_TRUE(exists(writable(SaveFile::kFileName)));
    SaveData back;
    EXPECT_EQ(SaveFile::load(back), SaveFile::LoadResult::Loaded);
    EXPECT_EQ(back.getWin(), 2);
}

} // namespace

namespace {

// The stage file comes from the asset search paths; a solver given its bytes plays record 0 as
// the file says, and no file at all is an empty answer, not a crash.
TEST_F(DownloadListTest, StageFileIsReadFromTheAssetsForTheSolver) {
    const std::string bytes = AppManager::readStageFile();
    ASSERT_FALSE(bytes.empty());
    // Record 0 parsed directly from the bytes is the reference for what the solver loads.
    StageData first;
    first.setDataByte(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0);
    StageSolver solver;
    solver.setStageFile(bytes);
    ASSERT_TRUE(solver.loadStageData(0));
    EXPECT_EQ(solver.stageData().cardCount, first.cardCount);
    // Without this, two failed reads that both gave 0 cards would pass as equal.
    EXPECT_GT(first.cardCount, 0);

    // The temporary directory holds no stage file, so the search finds nothing.
    engine::FileUtils::getInstance()->setAssetRoot(dir.str());
    EXPECT_TRUE(AppManager::readStageFile().empty());
}

// A stage file far bigger than any real one is refused unread, and the log says so instead of
// claiming the file is missing.
TEST_F(DownloadListTest, AHugeStageFileIsReportedAsTooBigNotAsMissing) {
    std::vector<std::string> lines;
    // Warnings have to get through for the sink to see them; both settings are undone at the end.
    Log::setDefaultLevel(Log::Level::Warn);
    Log::setSink([&](Log::Level, const std::string& line) { lines.push_back(line); });
    engine::FileUtils::getInstance()->setAssetRoot(dir.str());
    // Made by hand, since opening a stream for writing does not create folders.
    std::filesystem::create_directory(dir.path() / "raw");
    const auto path = dir.path() / StageSolver::kStageFile;
    struct Case {
        std::uintmax_t size; // 0: no file at all
        const char* said;
    } cases[] = {{0, "stage_all.dat FILE NOT FOUND !!! "}, {100u * 1024u * 1024u, "larger than"}};
    for (const auto& c : cases) {
        // Each case starts without the file, which is all the first one needs.
        std::filesystem::remove(path);
        if (c.size > 0) {
            std::ofstream(path).close();
            std::filesystem::resize_file(path, c.size); // sparse: costs no disk
        }
        // Otherwise the second case could pass or fail on a line left by the first.
        lines.clear();
        EXPECT_TRUE(AppManager::readStageFile().empty());
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.said), std::string::npos) << lines.back();
    }
    // The sink refers to the local lines, so it must be gone before they are.
    Log::setSink(nullptr);
    Log::setDefaultLevel(Log::Level::Off);
}

} // namespace
