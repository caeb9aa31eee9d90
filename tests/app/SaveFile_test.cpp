/*
 * Checks how a record is saved to disk and loaded back, using real files in a temporary directory.
 * The fixture points the writable path at that directory, so SaveFile::save and SaveFile::load
 * work there while the tests read, plant or damage the files directly. SaveFile::mask turns a
 * saved file into JSON and also turns JSON into a file that loads, which lets tests craft their
 * own input. The crash tests fork a child, let SIGKILL end it during a save, and then load what is
 * left in the parent.
 */
#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "support/TempDir.h"
#include "util/kvutils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The writable path is process-wide state, so it is set before the test body and cleared
// afterwards; otherwise a later test would inherit a directory that has been given up.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override { kvutils::setWritablePath(dir.str()); }
    void TearDown() override { kvutils::setWritablePath(""); }

    // Gives the exact bytes of a file in the test directory. A missing file also gives an empty
    // string, so use exists() where that difference matters.
    std::string read(const std::string& name) const {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces the save file with these bytes as they are, unmasked. The stream is a temporary, so
    // the file is flushed and closed when the statement ends and a load right after it sees
    // everything.
    void writeRaw(const std::string& bytes) const {
        std::ofstream(dir.file(SaveFile::kFileName), std::ios::binary) << bytes;
    }
    // stat follows links, so a link whose target is gone counts as absent.
    bool exists(const std::string& name) const {
        struct stat st {};
        return ::stat(dir.file(name).c_str(), &st) == 0;
    }

    // The test framework builds a new fixture object for each test, so no test sees the files of
    // another.
    testsupport::TempDir dir;
};

TEST_F(SaveFileTest, FileIsTheMaskedDocumentAndEachSaveRaisesTheIndex) {
    SaveData d;
    d.setWin(3);
    ASSERT_TRUE(SaveFile::save(d));
    EXPECT_EQ(d.getSaveIdx(), 1);
    std::string bytes = read(SaveFile::kFileName);
    // Masking the masked bytes again restores the text, so the same call serves both directions.
    SaveFile::mask(bytes);
    // The save raised the index inside d as well, so its JSON now matches the file. The comparison
    // has to come before the second save, which moves the index on to 2.
    EXPECT_EQ(bytes, d.toJsonStr());
    EXPECT_NE(bytes.find("\"m_saveIdx\" : 1"), std::string::npos);
    ASSERT_TRUE(SaveFile::save(d));
    EXPECT_EQ(d.getSaveIdx(), 2);
    EXPECT_FALSE(exists(std::string(SaveFile::kFileName) + ".tmp"));

    SaveData loaded;
    EXPECT_EQ(SaveFile::load(loaded), SaveFile::LoadResult::Loaded);
    EXPECT_EQ(loaded.getWin(), 3);
    EXPECT_EQ(loaded.getSaveIdx(), 2);
}

// A record that reached the highest index (a document from outside can carry any) keeps it:
// a wrapped, negative index would make the next start ignore the whole file.
TEST_F(SaveFileTest, TheHighestSaveIndexIsKeptRatherThanWrapped) {
    SaveData d;
    // One below the limit: the first save raises the index to the maximum, and the second must
    // leave it there and still succeed.
    d.setSaveIdx(std::numeric_limits<int64_t>::max() - 1);
    d.setWin(6);
    ASSERT_TRUE(SaveFile::save(d));
    ASSERT_TRUE(SaveFile::save(d));
    EXPECT_EQ(d.getSaveIdx(), std::numeric_limits<int64_t>::max());
    SaveData loaded;
    EXPECT_EQ(SaveFile::load(loaded), SaveFile::LoadResult::Loaded);
    EXPECT_EQ(loaded.getWin(), 6);
}

TEST_F(SaveFileTest, MissingOrEmptyFileKeepsTheConstructionValues) {
    SaveData d;
    EXPECT_EQ(SaveFile::load(d), SaveFile::LoadResult::Missing);
    // A file of zero bytes counts as missing, not as bad, so nothing is set aside for it.
    writeRaw("");
    EXPECT_EQ(SaveFile::load(d), SaveFile::LoadResult::Missing);
    // 5 is the item count a new SaveData starts with; seeing it here shows that load left the
    // record alone.
    EXPECT_EQ(d.getItemCnt(), 5);
    EXPECT_FALSE(exists(SaveFile::kBadFileName));
}

TEST_F(SaveFileTest, TextAfterAZeroByteIsNotPartOfTheDocument) {
    SaveData d;
    d.setSaveIdx(4);
    d.setWin(8);
    // The zero byte is added as a string of length one, because a zero inside a literal would end
    // the text there. It goes in before masking, so load meets it only after unmasking.
    std::string bytes = d.toJsonStr() + std::string(1, '\0') + "garbage that is not JSON";
    SaveFile::mask(bytes);
    writeRaw(bytes);
    SaveData loaded;
    EXPECT_EQ(SaveFile::load(loaded), SaveFile::LoadResult::Loaded);
    EXPECT_EQ(loaded.getWin(), 8);
}

// Each case damages the file in another way, and all must end alike: result Bad, record untouched,
// and the original bytes moved to the bad file name.
TEST_F(SaveFileTest, UnreadableFilesAreKeptAsideAndNothingIsApplied) {
    SaveData good;
    good.setSaveIdx(9);
    good.setWin(5);
    std::string masked = good.toJsonStr();
    SaveFile::mask(masked);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", masked.substr(0, masked.size() / 2)},
        {"not masked", good.toJsonStr()},
        {"garbage", std::string("\x01\x02\xff\x80 random", 11)},
        {"wrong types",
         [] {
             // Valid JSON with a usable index, but the win count is text. If fields were applied
             // while reading, the index 10 would already be in the record when the bad field is
             // met.
             std::string s = R"({"m_saveIdx": 10, "m_win": "lots"})";
             SaveFile::mask(s);
             return s;
         }()},
    };
    for (const auto& c : cases) {
        // Clears what the previous case set aside, so the byte comparison at the end can only
        // match a file moved in this round.
        std::remove(dir.file(SaveFile::kBadFileName).c_str());
        writeRaw(c.bytes);
        SaveData d;
        EXPECT_EQ(SaveFile::load(d), SaveFile::LoadResult::Bad) << c.what;
        // 0, 0 and 5 are the construction values, so any field taken from the rejected file shows
        // up here.
        EXPECT_EQ(d.getSaveIdx(), 0) << c.what;
        EXPECT_EQ(d.getWin(), 0) << c.what;
        EXPECT_EQ(d.getItemCnt(), 5) << c.what;
        EXPECT_FALSE(exists(SaveFile::kFileName)) << c.what;
        EXPECT_EQ(read(SaveFile::kBadFileName), c.bytes) << c.what;
    }
}

TEST_F(SaveFileTest, AFailedWriteIsReportedAndTheRecordKeepsItsRaisedIndex) {
    // The directory does not exist, so the save cannot create its file.
    kvutils::setWritablePath(dir.file("no/such/dir"));
    SaveData d;
    d.setSaveIdx(3);
    EXPECT_FALSE(SaveFile::save(d));
    // The index goes up from 3 to 4 although nothing was written: a failed save does not take the
    // raise back.
    EXPECT_EQ(d.getSaveIdx(), 4);
    // Without a writable directory nothing lands in the current folder.
    kvutils::setWritablePath("");
    EXPECT_FALSE(SaveFile::save(d));
    struct stat st {};
    // The bare file name is relative, so this looks in the current folder of the test process.
    EXPECT_NE(::stat(SaveFile::kFileName, &st), 0);
}

TEST_F(SaveFileTest, AKillBetweenWriteAndRenameKeepsTheOldFile) {
    SaveData d;
    d.setWin(1);
    ASSERT_TRUE(SaveFile::save(d));
    // Kept as raw bytes, so the later comparison catches any change to the file, even one that
    // would still load.
    const std::string before = read(SaveFile::kFileName);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Set after the fork, so the hook exists only in the child's copy of memory. The parent's
        // own save further down runs without it.
        SaveFile::setBeforeRenameHook([] { ::raise(SIGKILL); });
        d.setWin(2);
        SaveFile::save(d);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Proves that the hook was reached: a child whose save had run to the end would leave through
    // _exit and not by a signal.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read(SaveFile::kFileName), before);
    SaveData after;
    ASSERT_EQ(SaveFile::load(after), SaveFile::LoadResult::Loaded);
    EXPECT_EQ(after.getWin(), 1);
    // The next save replaces the leftover temporary file and goes through.
    after.setWin(3);
    ASSERT_TRUE(SaveFile::save(after));
    SaveData again;
    ASSERT_EQ(SaveFile::load(again), SaveFile::LoadResult::Loaded);
    EXPECT_EQ(again.getWin(), 3);
}

// A process killed at any moment of a save leaves a file that loads: the old one or the new one.
TEST_F(SaveFileTest, AKillDuringSaveLeavesAReadableFile) {
    {
        // Gives the children a file to start from. This first save has index 1, the value lastIdx
        // begins with.
        SaveData first;
        ASSERT_TRUE(SaveFile::save(first));
    }
    int64_t lastIdx = 1;
    // The pause before the kill grows with the round, from 500 microseconds to 500 + 11 * 1700 =
    // 19200, so the kills land at different points of the child's work.
    for (int round = 0; round < 12; ++round) {
        // The child sends one byte after each save, which tells the parent that at least one save
        // of this round is complete.
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(progress[0]);
            SaveData d;
            // Continues from the index the last round left on disk. Starting from a new record
            // would begin at 0 again and break the check that the index rises.
            SaveFile::load(d);
            // Has no end of its own; the parent's kill stops it.
            for (int i = 0;; ++i) {
                // Both counters change together, so a mixed file would show.
                d.setWin(i);
                d.setLose(i);
                // Fills ten scores, s = 0, 50 and so on to 450, with the same number as both
                // counters.
                for (int s = 0; s < 500; s += 50)
                    d.setSingleStageScore(0, 0, s, i);
                SaveFile::save(d);
                const char done = 1;
                (void)!::write(progress[1], &done, 1);
            }
        }
        ::close(progress[1]);
        // Once the child has finished one save, kill it at some later moment of its work.
        char done = 0;
        // Blocks until the first save is done. If the child died before that, read would return 0
        // instead of hanging, because the parent has closed its own write end.
        ASSERT_EQ(::read(progress[0], &done, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(500 + round * 1700));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        SaveData after;
        ASSERT_EQ(SaveFile::load(after), SaveFile::LoadResult::Loaded) << "round " << round;
        EXPECT_EQ(after.getWin(), after.getLose());
        // 450 is the last score the child sets before saving, so it must agree with the counters
        // set first.
        EXPECT_EQ(after.getSingleStageScore(0, 0, 450), after.getWin());
        // Strictly greater holds because the child finished at least one save on top of the loaded
        // index before it was killed.
        EXPECT_GT(after.getSaveIdx(), lastIdx);
        lastIdx = after.getSaveIdx();
    }
    EXPECT_GT(lastIdx, 1);
}

// A link planted where a fixed temporary name used to be must neither be written through nor
// become the save file.
TEST_F(SaveFileTest, APlantedLinkIsNeitherFollowedNorTakenOver) {
    // A second directory holds the target, so a write through the link would change a file outside
    // the save directory.
    testsupport::TempDir outside;
    const std::string victim = outside.file("victim.txt");
    std::ofstream(victim) << "not the game's";
    // Plants links under both the plain temporary name and the one with this process's id; the
    // save below runs in this same process.
    for (const std::string& planted :
         {std::string(SaveFile::kFileName) + ".tmp",
          std::string(SaveFile::kFileName) + ".tmp." + std::to_string(::getpid())}) {
        ASSERT_EQ(::symlink(victim.c_str(), dir.file(planted).c_str()), 0);
    }
    SaveData d;
    d.setWin(4);
    ASSERT_TRUE(SaveFile::save(d));
    std::ifstream in(victim);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not the game's");
    struct stat st {};
    // lstat looks at the entry itself. stat would follow a link and report the regular file behind
    // it, hiding a link that had become the save file.
    ASSERT_EQ(::lstat(dir.file(SaveFile::kFileName).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    SaveData back;
    ASSERT_EQ(SaveFile::load(back), SaveFile::LoadResult::Loaded);
    EXPECT_EQ(back.getWin(), 4);
}

// Each unreadable file is kept: the newest as ".bad", earlier ones numbered, only a few.
TEST_F(SaveFileTest, EarlierBadFilesAreKeptNumbered) {
    // Two more rounds than are kept, so old files must drop out. With a limit of 3, files 0 to 4
    // are written: the bad name holds 4, \".1\" holds 3, \".2\" holds 2, and \".3\" must not
    // exist.
    const int rounds = SaveFile::kKeptBadFiles + 2;
    for (int i = 0; i < rounds; ++i) {
        writeRaw("bad number " + std::to_string(i));
        SaveData d;
        ASSERT_EQ(SaveFile::load(d), SaveFile::LoadResult::Bad);
    }
    EXPECT_EQ(read(SaveFile::kBadFileName), "bad number " + std::to_string(rounds - 1));
    for (int n = 1; n < SaveFile::kKeptBadFiles; ++n)
        EXPECT_EQ(read(std::string(SaveFile::kBadFileName) + "." + std::to_string(n)),
                  "bad number " + std::to_string(rounds - 1 - n));
    EXPECT_FALSE(exists(std::string(SaveFile::kBadFileName) + "." + std::to_string(SaveFile::kKeptBadFiles)));
}

// A file far bigger than any record is set aside without being parsed.
TEST_F(SaveFileTest, AnOversizedFileIsSetAsideUnread) {
    // One byte over the limit, the smallest size that must be refused.
    writeRaw(std::string(SaveFile::kMaxFileBytes + 1, ' '));
    SaveData d;
    EXPECT_EQ(SaveFile::load(d), SaveFile::LoadResult::Bad);
    EXPECT_TRUE(exists(SaveFile::kBadFileName));
}

// A writer killed between creating its temporary file and renaming it leaves that file; the next
// start removes it, but never one whose writer still runs.
TEST_F(SaveFileTest, LeftoversOfDeadWritersAreRemovedAtLoad) {
    // The child exits at once and is waited for, which yields a process id that no longer belongs
    // to a running process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::string(SaveFile::kFileName) + ".tmp." + std::to_string(child) + ".1a";
    // The parent of the test process is still running, so its id stands for a writer that is
    // alive.
    const std::string live = std::string(SaveFile::kFileName) + ".tmp." + std::to_string(::getppid()) + ".1a";
    const std::string other = "kvgames.save.tmp.1.1";
    for (const std::string& name : {dead, live, other})
        std::ofstream(dir.file(name)) << "partial";
    SaveData d;
    // There is no save file in this directory, so the result is of no interest; the cleanup has to
    // happen even when there is nothing to load.
    SaveFile::load(d);
    EXPECT_FALSE(exists(dead));
    EXPECT_TRUE(exists(live));
    EXPECT_TRUE(exists(other));
}

} // namespace
