// Two real game processes play each other through a real relay on 127.0.0.1: both sign in from
// the title's side menu, ask the service bar for a quick match, play the same dealt board (one
// clears it, the other watches) and each side's save records the result. The runs keep to the
// wall clock (--realtime) so that the relay's answers arrive while the scripts run.
#include "GameRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

using namespace std::chrono_literals;

std::string readAll(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Both sides use the same --seed, so whichever of them deals, the board is this one (rows from
// the top, pairs by picture): every pair as two (row, column) cells.
constexpr std::array<std::array<std::pair<int, int>, 2>, 10> kPairs{{
    {{{0, 0}, {4, 1}}}, // pig
    {{{0, 1}, {2, 1}}}, // butterfly
    {{{0, 2}, {4, 2}}}, // frog
    {{{0, 3}, {3, 1}}}, // chick
    {{{1, 0}, {2, 3}}}, // dog
    {{{1, 1}, {4, 0}}}, // whale
    {{{1, 2}, {4, 3}}}, // unicorn
    {{{1, 3}, {3, 3}}}, // panda
    {{{2, 0}, {2, 2}}}, // fish
    {{{3, 0}, {3, 2}}}, // ladybug
}};
constexpr const char* kSeed = "3";

// The relay's "multiwin" score of the player registered under `name`; -1 when it has none.
int multiwinScore(const std::string& db, const std::string& name) {
    sqlite3* handle = nullptr;
    int score = -1;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle,
                               "SELECT s.score FROM scores s JOIN players p ON p.code = s.code"
                               " WHERE s.board = 'multiwin' AND p.name = ?1",
                               -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) score = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return score;
}

std::string tapCell(std::pair<int, int> cell) {
    static constexpr int kX[4] = {90, 270, 450, 630};
    static constexpr int kY[5] = {850, 660, 472, 284, 96};
    return "tap " + std::to_string(kX[cell.second]) + " " + std::to_string(kY[cell.first]) + "\n";
}

// From the start to a running online match: the side menu (the pad button), its sign-in button,
// the dim to close the menu, then "Quick match" on the service bar at the top.
std::string toOnlineMatch() {
    return e2e::toTitle() + "tap 660 55\nwait 0.6\n"
                            "tap 473 193\nwait 2\n"
                            "tap 100 640\nwait 1\n"
                            "tap 120 1230\nwait 5\n"
                            "expect-scene PlayScene\n"
                            "wait 3\n"; // the preview of the board, then the cards turn face down
}

std::string clearBoard() {
    std::string s;
    for (const auto& pair : kPairs)
        s += tapCell(pair[0]) + "wait 0.4\n" + tapCell(pair[1]) + "wait 0.8\n";
    return s;
}

} // namespace

TEST(RelayMatchTest, TwoGamesQuickMatchPlayABoardAndEachSaveRecordsTheResult) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    testsupport::TempDir work, dataA, dataB;
    const int port = e2e::freeLoopbackPort();
    ASSERT_GT(port, 0);
    e2e::Process relay({VELUMI_RELAY_BINARY, "--port", std::to_string(port), "--db", work.file("relay.db")},
                       work.file("relay.log"));
    ASSERT_TRUE(relay.started());
    ASSERT_TRUE(e2e::waitForListener(port, 5s)) << readAll(work.file("relay.log"));

    const std::string winner = toOnlineMatch() + clearBoard() + "wait 4\nexpect-scene PlayScene\nquit\n";
    const std::string loser = toOnlineMatch() + "wait 16\nexpect-scene PlayScene\nquit\n";
    std::ofstream(work.file("a.script")) << winner;
    std::ofstream(work.file("b.script")) << loser;
    const std::string server = "127.0.0.1:" + std::to_string(port);
    const auto side = [&](const testsupport::TempDir& data, const char* name, const char* script) {
        return e2e::gameCommand(data, {"--headless", "--realtime", "--server", server, "--name", name,
                                       "--seed", kSeed, "--script", work.file(script)});
    };
    e2e::Process a(side(dataA, "A", "a.script"), work.file("a.log"));
    e2e::Process b(side(dataB, "B", "b.script"), work.file("b.log"));
    ASSERT_TRUE(a.started() && b.started());

    const auto deadline = std::chrono::steady_clock::now() + 50s;
    const int statusA = a.waitUntil(deadline);
    const int statusB = b.waitUntil(deadline);
    EXPECT_EQ(statusA, 0) << readAll(work.file("a.log"));
    EXPECT_EQ(statusB, 0) << readAll(work.file("b.log"));
    relay.stop();

    const auto savedA = e2e::stored(dataA), savedB = e2e::stored(dataB);
    EXPECT_EQ(savedA.onlineWins(), 1);
    EXPECT_EQ(savedA.onlineLosses(), 0);
    EXPECT_EQ(savedB.onlineWins(), 0);
    EXPECT_EQ(savedB.onlineLosses(), 1);
    // The winner's count of online wins reached the relay's leaderboard; the loser has none there.
    EXPECT_EQ(multiwinScore(work.file("relay.db"), "A"), 1);
    EXPECT_LE(multiwinScore(work.file("relay.db"), "B"), 0);
    if (HasFailure()) ADD_FAILURE() << "relay log:\n" << readAll(work.file("relay.log"));
#endif
}
