/*
 * Exercises the relay's SQLite storage directly, with no server or network around it: players,
 * scores, achievements and saves go in through the store's methods and are read back through it.
 * The tests of these rules each open a ":memory:" database, which starts empty and vanishes with
 * its store, so they cannot affect one another. The tests of lasting data and file permissions use
 * a file in a temporary directory instead, and end an inner block to close one store before
 * opening the next on the same path.
 */
#include "relay/SqliteStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Only code and name vary. The fixed hash is what the rename check looks for afterwards.
Store::Player player(const std::string& code, const std::string& name) {
    return {code, name, "salt", "hash"};
}

TEST(SqliteStore, PlayersAreFoundByCodeAndCodesAreUnique) {
    SqliteStore store(":memory:");
    EXPECT_TRUE(store.addPlayer(player("100000001", "Ann")));
    // A code already taken is refused and the first player stays as it was: the lookup below still
    // finds Ann, not Bob.
    EXPECT_FALSE(store.addPlayer(player("100000001", "Bob")));
    // Names are data, never SQL.
    EXPECT_TRUE(store.addPlayer(player("100000002", "x'); DROP TABLE players;--")));
    const auto found = store.findPlayer("100000002");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "x'); DROP TABLE players;--");
    EXPECT_EQ(store.findPlayer("100000001")->name, "Ann");
    EXPECT_FALSE(store.findPlayer("100000003"));
    // Renamed: the new name is found, the secret's hash stays; an unknown code changes nothing.
    EXPECT_TRUE(store.renamePlayer("100000001", "Annie"));
    EXPECT_EQ(store.findPlayer("100000001")->name, "Annie");
    EXPECT_EQ(store.findPlayer("100000001")->hash, "hash");
    EXPECT_FALSE(store.renamePlayer("100000003", "Nobody"));
    EXPECT_FALSE(store.findPlayer("100000003"));
}

TEST(SqliteStore, LeaderboardsKeepEachPlayersBestAndRankThem) {
    SqliteStore store(":memory:");
    for (int i = 1; i <= 5; ++i)
        store.addPlayer(player("10000000" + std::to_string(i), "P" + std::to_string(i)));
    store.submitScore("multiwin", "100000001", 3);
    store.submitScore("multiwin", "100000001", 1); // lower: kept at 3
    store.submitScore("multiwin", "100000002", 7);
    store.submitScore("multiwin", "100000003", 5);
    store.submitScore("singlestar", "100000004", 99); // another board
    // The board holds 7, 5 and 3, and the limit of 2 cuts off the last.
    const auto top = store.topScores("multiwin", 2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].code, "100000002");
    EXPECT_EQ(top[0].name, "P2");
    EXPECT_EQ(top[1].score, 5);
    // The rank counts the whole board, not just the rows asked for above: 7 and 5 are better than
    // 3, so this player is third.
    EXPECT_EQ(store.standing("multiwin", "100000001").rank, 3);
    EXPECT_EQ(store.standing("multiwin", "100000001").score, 3);
    // This player exists but has never submitted a score; that gives rank 0 rather than an error.
    EXPECT_EQ(store.standing("multiwin", "100000005").rank, 0) << "no score, no rank";
    EXPECT_EQ(store.standing("singlestar", "100000004").rank, 1);
}

TEST(SqliteStore, AchievementsKeepTheHighestProgressAndSavesTheLastRecord) {
    SqliteStore store(":memory:");
    store.setAchievement("100000001", "achievement_win_10", 12);
    // Lower progress arriving late must not undo the 12 already reached.
    store.setAchievement("100000001", "achievement_win_10", 10);
    store.setAchievement("100000001", "achievement_3_star", 4);
    const auto list = store.achievements("100000001");
    ASSERT_EQ(list.size(), 2u);
    // The list comes back ordered by id, not by time of entry: '3' sorts before 'w'.
    EXPECT_EQ(list[0].id, "achievement_3_star");
    EXPECT_EQ(list[1].progress, 12);
    EXPECT_FALSE(store.getSave("100000001"));
    store.putSave("100000001", {"devA", "{\"a\":1}"});
    // A save is replaced whole, device and value together, unlike scores and progress, where the
    // higher value wins.
    store.putSave("100000001", {"devB", "{\"a\":2}"});
    EXPECT_EQ(store.getSave("100000001")->device, "devB");
    EXPECT_EQ(store.getSave("100000001")->value, "{\"a\":2}");
}

TEST(SqliteStore, DataOutlivesTheProcessInItsFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("relay.db");
    {
        SqliteStore store(path);
        store.addPlayer(player("100000001", "Ann"));
        // The score is above 4294967295, so it survives only if it is kept in 64 bits all the way.
        store.submitScore("singlescore", "100000001", 12345678901LL);
    }
    SqliteStore again(path);
    EXPECT_EQ(again.findPlayer("100000001")->name, "Ann");
    EXPECT_EQ(again.standing("singlescore", "100000001").score, 12345678901LL);
    // A missing parent directory is not created; opening the store throws.
    EXPECT_THROW(SqliteStore(dir.file("missing/dir/relay.db")), std::runtime_error);
}

} // namespace

namespace {

// The file holds every player's secret hash: only the relay's user may read it, and a link
// planted where it belongs is not followed.
TEST(SqliteStore, TheDatabaseIsTheRelaysUsersAlone) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const std::string path = dir.file("relay.db");
    {
        SqliteStore store(path);
        EXPECT_TRUE(store.addPlayer(player("100000001", "Ann")));
    }
    // Covers the read, write and execute bits of group and others. The owner's own bits are left
    // out of the comparison.
    const auto others = fs::perms::group_all | fs::perms::others_all;
    EXPECT_EQ(fs::status(path).permissions() & others, fs::perms::none);
    // Opens the file up to group and others, so that the next store finds loose permissions and
    // has to tighten them.
    fs::permissions(path, fs::perms::group_read | fs::perms::others_read, std::filesystem::perm_options::add);
    { SqliteStore again(path); }
    EXPECT_EQ(fs::status(path).permissions() & others, fs::perms::none) << "an older file is closed too";
    const std::string link = dir.file("link.db");
    // The link's target does not exist, so following it would create elsewhere.db. The check below
    // shows that the refusal came before anything was made there.
    fs::create_symlink(dir.file("elsewhere.db"), link);
    EXPECT_THROW(SqliteStore planted(link), std::runtime_error);
    EXPECT_FALSE(fs::exists(dir.file("elsewhere.db")));
}

} // namespace
