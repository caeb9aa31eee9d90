/*
 * Exercises a persistent key/value store kept in an SQLite file, from fallbacks and type
 * conversion to durability, damaged files and file permissions. The fixture gives each test its
 * own temporary folder and points FileUtils at it, so a store opened by path and the singleton
 * store work on the same file. The usual pattern is to set values, flush, and then open another
 * store on the same path, because only that one shows what reached the disk. Tests that spoil or
 * plant a file do so with no store open, then expect a persistent store at that path.
 */
#include "engine/app/Singletons.h"
#include "engine/platform/SettingsStore.h"

#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the path is given to the FileUtils instance the test will
        // go on to use.
        engine::Singletons::resetAll();
        engine::FileUtils::getInstance()->setWritablePath(tmp.str());
    }
    // gtest calls TearDown before the fixture's members are destroyed, so the singletons are reset
    // while the temporary folder still exists.
    void TearDown() override { engine::Singletons::resetAll(); }
    std::string dbPath() const { return tmp.file(SettingsStore::kFileName); }

    testsupport::TempDir tmp;
};

} // namespace

TEST_F(SettingsStoreTest, NeverWrittenKeysGiveTheCallersFallback) {
    SettingsStore s(dbPath());
    EXPECT_TRUE(s.isPersistent());
    // Both fallbacks, true and false, are asked for, so a built-in default could not satisfy the
    // two checks.
    EXPECT_TRUE(s.getBool("music_on", true));
    EXPECT_FALSE(s.getBool("agree", false));
    EXPECT_EQ(s.getInt("USERNWMPADDEVT0", 500), 500);
    EXPECT_EQ(s.getText("GDPR_COUNTRY", "fallback"), "fallback");
    // Reading with a fallback must not store that fallback as a value.
    EXPECT_FALSE(s.has("music_on"));
}

TEST_F(SettingsStoreTest, FlushedValuesOfEveryTypeSurviveReopening) {
    // Used as key and as value: a quote pasted into SQL text would end the literal early, so the
    // string only comes back intact if it is passed as plain data.
    const std::string hostile = "x'); DROP TABLE settings; --";
    {
        SettingsStore s(dbPath());
        s.setBool("music_on", false);
        // The largest 32-bit int, so any narrowing or overflow on the way to the file would show.
        s.setInt("plcnt", 2147483647);
        s.setInt("FULLADPNT", -5);
        s.setText("GDPR_COUNTRY", "KR");
        // An empty text is a stored value, distinct from an absent key: after reopening, has() is
        // true and the fallback is not used.
        s.setText("empty", "");
        s.setText(hostile, hostile);
        s.setText("gone", "soon");
        EXPECT_EQ(s.getInt("plcnt", 0), 2147483647); // visible before the flush
        ASSERT_TRUE(s.flush());
        // The first flush has already put this key in the file, so the second one has to delete a
        // row and not merely forget a pending value.
        s.remove("gone");
        s.setInt("plcnt", 3); // the last value before the flush wins
        ASSERT_TRUE(s.flush());
    }
    SettingsStore s(dbPath());
    EXPECT_FALSE(s.getBool("music_on", true));
    EXPECT_EQ(s.getInt("plcnt", 0), 3);
    EXPECT_EQ(s.getInt("FULLADPNT", 0), -5);
    EXPECT_EQ(s.getText("GDPR_COUNTRY", ""), "KR");
    EXPECT_TRUE(s.has("empty"));
    EXPECT_EQ(s.getText("empty", "fallback"), "");
    EXPECT_EQ(s.getText(hostile, ""), hostile);
    EXPECT_FALSE(s.has("gone"));
}

// Setting what the file already holds commits nothing (the file's change counter, bytes 24-27 of
// its header, stays), while a real change, or a change back within one flush, is written.
TEST_F(SettingsStoreTest, OnlyChangedValuesCostACommit) {
    // Reads the counter from the file afresh on each call. It is big-endian, so bytes 0, 0, 1, 2
    // give 258; the zeroed buffer makes a file that is too short read as 0.
    auto changeCounter = [&] {
        std::ifstream f(dbPath(), std::ios::binary);
        unsigned char b[28] = {};
        f.read(reinterpret_cast<char*>(b), sizeof b);
        return (b[24] << 24) | (b[25] << 16) | (b[26] << 8) | b[27];
    };
    {
        SettingsStore s(dbPath());
        s.setInt("plcnt", 2);
        s.setText("GDPR_COUNTRY", "KR");
        ASSERT_TRUE(s.flush());
    }
    SettingsStore s(dbPath());
    // Taken after the store is open, so anything that opening writes is not counted against the
    // flush below.
    const int before = changeCounter();
    s.setInt("plcnt", 2);
    s.setText("GDPR_COUNTRY", "KR");
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(changeCounter(), before) << "unchanged values were committed";

    s.setInt("plcnt", 3);
    s.setInt("plcnt", 2); // back to what the file holds, before the flush
    s.remove("GDPR_COUNTRY");
    s.setText("GDPR_COUNTRY", "KR");
    EXPECT_TRUE(s.flush());
    s.setText("GDPR_COUNTRY", "DE");
    EXPECT_TRUE(s.flush());
    // The change to DE guarantees at least one commit since the counter was taken, so it must
    // differ by now.
    EXPECT_NE(changeCounter(), before);
    SettingsStore reread(dbPath());
    EXPECT_EQ(reread.getInt("plcnt", 0), 2);
    EXPECT_EQ(reread.getText("GDPR_COUNTRY", ""), "DE");
}

// A conversion that fails gives the caller's fallback, never a partial or clamped number. Thus "
// 7" is refused for its leading space, and "99999999999" for not fitting an int, where clamping
// would have given 2147483647.
TEST_F(SettingsStoreTest, ValuesReadAcrossTypesOnlyWhenTheyMakeSense) {
    SettingsStore s(dbPath());
    s.setText("num", "42");
    s.setText("word", "abc");
    s.setText("padded", " 7");
    s.setText("huge", "99999999999");
    s.setText("yes", "true");
    s.setInt("n", 7);
    s.setBool("b", true);
    EXPECT_EQ(s.getInt("num", -1), 42);
    EXPECT_EQ(s.getInt("word", -1), -1);
    EXPECT_EQ(s.getInt("padded", -1), -1);
    EXPECT_EQ(s.getInt("huge", -1), -1);
    EXPECT_TRUE(s.getBool("yes", false));
    // Asked with both fallbacks, since a single check could not tell "not a bool" from a fixed
    // answer of false.
    EXPECT_FALSE(s.getBool("word", false));
    EXPECT_TRUE(s.getBool("word", true));
    EXPECT_EQ(s.getText("n", ""), "7");
    EXPECT_EQ(s.getInt("b", 0), 1);
    // The stored number is 7, so a nonzero value other than 1 must count as true as well.
    EXPECT_TRUE(s.getBool("n", false));
}

TEST_F(SettingsStoreTest, AFlushedValueSurvivesTheProcessBeingKilledRightAfter) {
    // The pipe carries one byte, sent once the child's last flush has returned. The parent blocks
    // on it, so the kill cannot land before the data was flushed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The singleton store is first created after the fork, on each side separately, because an
        // SQLite connection must not be carried across a fork.
        SettingsStore* s = SettingsStore::getInstance();
        s->setInt("plcnt", 41);
        s->flush();
        // Replaces the flushed 41, so reading 42 later proves that the second flush lasted too,
        // not just the first.
        s->setInt("plcnt", 42);
        s->setBool("snd_on", false);
        s->flush();
        char c = 'k';
        (void)!write(ready[1], &c, 1);
        pause(); // no exit handlers, no destructors: the parent kills us here
        // Reached only if a handled signal ends the pause; it keeps the child from running on into
        // the parent's half of the test.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking forever.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting until the child is gone also means its file locks are released before the parent
    // opens the database.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    SettingsStore* s = SettingsStore::getInstance();
    EXPECT_EQ(s->getPath(), dbPath());
    EXPECT_EQ(s->getInt("plcnt", 0), 42);
    EXPECT_FALSE(s->getBool("snd_on", true));
}

TEST_F(SettingsStoreTest, AGarbageDatabaseIsMovedAsideAndTheStoreStartsFresh) {
    // 40 bytes of text plus 4000 filler bytes, with no SQLite header at the start, so it cannot be
    // taken for a database.
    const std::string garbage = "this is not a database, just some bytes\n" + std::string(4000, '\x5a');
    std::ofstream(dbPath(), std::ios::binary) << garbage;
    {
        SettingsStore s(dbPath());
        EXPECT_TRUE(s.isPersistent());
        EXPECT_EQ(s.getInt("plcnt", 9), 9);
        s.setInt("plcnt", 1);
        EXPECT_TRUE(s.flush());
    }
    std::ifstream aside(dbPath() + ".corrupt", std::ios::binary);
    // The old file must be kept byte for byte, not just replaced.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage);
    EXPECT_EQ(SettingsStore(dbPath()).getInt("plcnt", 0), 1);
}

// Each round writes 400 rows, damages the file in one way, reopens it and counts the surviving
// keys. Losing rows is allowed; returning a wrong value for a key that is still present is not.
TEST_F(SettingsStoreTest, ADamagedDatabaseIsMovedAsideKeepingWhatIsReadable) {
    auto valueOf = [](int i) { return "value " + std::to_string(i) + std::string(40, 'v'); };
    enum class Damage { Truncated, PageOverwritten };
    for (Damage damage : {Damage::Truncated, Damage::PageOverwritten}) {
        SCOPED_TRACE(damage == Damage::Truncated ? "truncated" : "page overwritten");
        // Both files go, so a .corrupt file left by the previous round cannot satisfy the
        // existence check in this one.
        fs::remove(dbPath());
        fs::remove(dbPath() + ".corrupt");
        {
            SettingsStore s(dbPath());
            for (int i = 0; i < 400; ++i)
                s.setText("key" + std::to_string(i), valueOf(i));
            ASSERT_TRUE(s.flush());
        }
        const auto size = fs::file_size(dbPath());
        ASSERT_GT(size, 8u * 4096u) << "the fixture should span several pages";
        if (damage == Damage::Truncated) {
            fs::resize_file(dbPath(), size / 2);
        } else {
            std::fstream f(dbPath(), std::ios::in | std::ios::out | std::ios::binary);
            // Overwrites the second-to-last 4096-byte block and leaves the length alone: in a file
            // of 40960 bytes, the bytes from 32768 to 36863 are replaced.
            f.seekp(static_cast<std::streamoff>(size - 2 * 4096));
            f << std::string(4096, '\xa5');
        }
        int kept = 0;
        {
            SettingsStore s(dbPath());
            EXPECT_TRUE(s.isPersistent());
            EXPECT_TRUE(fs::exists(dbPath() + ".corrupt"));
            for (int i = 0; i < 400; ++i) {
                const std::string key = "key" + std::to_string(i);
                if (s.has(key)) {
                    ++kept;
                    EXPECT_EQ(s.getText(key, ""), valueOf(i));
                }
            }
            s.setInt("plcnt", 5);
            EXPECT_TRUE(s.flush());
        }
        // Only this round demands survivors; after the loss of half the file, none at all is
        // accepted.
        if (damage == Damage::PageOverwritten) {
            EXPECT_GT(kept, 0) << "rows on the sound pages should survive";
        }
        // A further store has to find the same number of keys, which shows that the rescued rows
        // were written to the new file and not only held in memory.
        SettingsStore again(dbPath());
        EXPECT_EQ(again.getInt("plcnt", 0), 5);
        int keptAgain = 0;
        for (int i = 0; i < 400; ++i)
            keptAgain += again.has("key" + std::to_string(i)) ? 1 : 0;
        EXPECT_EQ(keptAgain, kept) << "what was saved from the old file is in the new one";
    }
}

TEST_F(SettingsStoreTest, WithoutAWritableFileValuesLastInMemory) {
    // The parent folders don't exist and must not be created. The flush reports failure, yet the
    // value stays readable for as long as the store lives.
    SettingsStore s(tmp.file("no/such/folder/settings.db"));
    EXPECT_FALSE(s.isPersistent());
    s.setInt("cardidx", 2);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(s.getInt("cardidx", 0), 2);
    EXPECT_FALSE(fs::exists(tmp.path() / "no"));
}

TEST_F(SettingsStoreTest, OnlyTheUserMayReadTheStoreNewOrOld) {
    // The mask covers all group and other bits, so the result is none only if every one of them is
    // cleared.
    const auto others = fs::perms::group_all | fs::perms::others_all;
    {
        SettingsStore s(dbPath());
        s.setText("RELAY_SECRET@127.0.0.1:7700", "secret");
        ASSERT_TRUE(s.flush());
    }
    EXPECT_EQ(fs::status(dbPath()).permissions() & others, fs::perms::none);
    // A store written by an older game that left it readable by everyone is closed on open.
    fs::permissions(dbPath(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
    SettingsStore again(dbPath());
    EXPECT_EQ(again.getText("RELAY_SECRET@127.0.0.1:7700", ""), "secret");
    EXPECT_EQ(fs::status(dbPath()).permissions() & others, fs::perms::none);
}

// Whatever was planted where the store belongs (a link to a file elsewhere, a dangling link, a
// second name of another file) is moved aside untouched: the store never writes, creates or
// changes the mode of anything outside its own file.
TEST_F(SettingsStoreTest, APlantedLinkIsMovedAsideNeverFollowed) {
    enum class Plant { Link, DanglingLink, HardLink };
    const auto outside = tmp.path() / "outside";
    for (Plant plant : {Plant::Link, Plant::DanglingLink, Plant::HardLink}) {
        SCOPED_TRACE(static_cast<int>(plant));
        // Removing a symlink deletes the link and not its target, which is why the outside file is
        // removed separately; the dangling case relies on it being absent.
        fs::remove(dbPath());
        fs::remove(dbPath() + ".corrupt");
        fs::remove(outside);
        if (plant != Plant::DanglingLink) {
            std::ofstream(outside) << "someone else's file";
            // Readable by others on purpose: if the store tightened permissions through the link,
            // the check on others_read at the end would notice.
            fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::others_read);
        }
        if (plant == Plant::HardLink)
            fs::create_hard_link(outside, dbPath());
        else
            fs::create_symlink(outside, dbPath());
        {
            SettingsStore s(dbPath());
            EXPECT_TRUE(s.isPersistent());
            s.setText("RELAY_SECRET@127.0.0.1:7700", "secret");
            EXPECT_TRUE(s.flush());
        }
        EXPECT_FALSE(fs::is_symlink(dbPath()));
        // A count of 1 means the store's file is its own and no longer another name for the
        // outside file.
        EXPECT_EQ(fs::hard_link_count(dbPath()), 1u);
        EXPECT_EQ(SettingsStore(dbPath()).getText("RELAY_SECRET@127.0.0.1:7700", ""), "secret");
        if (plant == Plant::DanglingLink) {
            EXPECT_FALSE(fs::exists(outside)) << "nothing is created where the link pointed";
        } else {
            std::ifstream in(outside);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's file");
            EXPECT_NE(fs::status(outside).permissions() & fs::perms::others_read, fs::perms::none);
        }
    }
}

// A database under the store's name whose table has another layout refuses every write; it is
// moved aside like a damaged one, so the next value is kept rather than lost at exit.
TEST_F(SettingsStoreTest, ADatabaseOfAnotherLayoutIsMovedAside) {
    // The first layout lacks the key and value columns, the second has them but no uniqueness on
    // key, and the third adds a NOT NULL column that a write of key and value alone cannot fill.
    for (const char* layout : {"CREATE TABLE settings (name TEXT, data BLOB, extra INTEGER NOT NULL)",
                               "CREATE TABLE settings (key TEXT, value)",
                               "CREATE TABLE settings (key TEXT PRIMARY KEY, value, owner TEXT NOT NULL)"}) {
        SCOPED_TRACE(layout);
        fs::remove(dbPath());
        fs::remove(dbPath() + ".corrupt");
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, layout, nullptr, nullptr, nullptr), SQLITE_OK);
            // Closed before the store opens the path, so no other connection holds the file when
            // it is moved aside.
            sqlite3_close(db);
        }
        {
            SettingsStore s(dbPath());
            EXPECT_TRUE(s.isPersistent());
            s.setText("RELAY_SECRET@127.0.0.1:7700", "secret");
            EXPECT_TRUE(s.flush());
        }
        EXPECT_TRUE(fs::exists(dbPath() + ".corrupt"));
        EXPECT_EQ(SettingsStore(dbPath()).getText("RELAY_SECRET@127.0.0.1:7700", ""), "secret");
    }
}

// A start holds its flushes until its first picture: nothing reaches the file until the release,
// which writes everything in one go; what was set reads back meanwhile.
TEST_F(SettingsStoreTest, HeldFlushesWaitForTheRelease) {
    SettingsStore s(dbPath());
    s.holdFlushes();
    s.setInt("plcnt", 1);
    // A held flush still reports success, so callers need not know about the hold.
    EXPECT_TRUE(s.flush());
    s.setText("GDPR_COUNTRY", "KR");
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.getInt("plcnt", 0), 1);
    // A second store on the same path sees only what was committed, whereas the first one also
    // answers from its pending values.
    EXPECT_FALSE(SettingsStore(dbPath()).has("plcnt")) << "written before the release";
    EXPECT_TRUE(s.releaseFlushes());
    SettingsStore reread(dbPath());
    EXPECT_EQ(reread.getInt("plcnt", 0), 1);
    EXPECT_EQ(reread.getText("GDPR_COUNTRY", ""), "KR");
}
