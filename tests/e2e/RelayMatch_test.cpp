// Two real game processes play each other through a real relay on 127.0.0.1: both sign in from
// the title's side menu, ask the service bar for a quick match, play the same dealt board (one
// clears it, the other watches) and each side's save records the result. The runs keep to the
// wall clock (--realtime) so that the relay's answers arrive while the scripts run.
#include "GameRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <exception>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The "multiwin" score a relay sharing the Redis at `port` keeps for the player named `name`:
// the player's code is the key under which the name is stored. -1 when there is none.
int redisMultiwinScore(const testsupport::TempDir& work, int port, const std::string& name) {
    static constexpr const char* kLookup =
        "for _, k in ipairs(redis.call('KEYS', 'velumi:player:*')) do"
        " if redis.call('HGET', k, 'name') == ARGV[1] then"
        " return redis.call('ZSCORE', 'velumi:board:multiwin', string.sub(k, 15)) end end"
        " return false";
    const std::string log = work.file("redis-cli-" + name + ".out");
    e2e::Process cli({"redis-cli", "-h", "127.0.0.1", "-p", std::to_string(port), "EVAL", kLookup, "0", name},
                     log);
    if (!cli.started() || cli.waitUntil(std::chrono::steady_clock::now() + 5s) != 0) return -1;
    try {
        return std::stoi(readAll(log));
    } catch (const std::exception&) {
        return -1;
    }
}

// What each side does once the first board's result shows; both scripts end with "quit".
struct AfterResult {
    std::string a, b;
};

// Signs A in at `serverA` and B at `serverB` (host:port), lets them quick-match, A clears the
// board and B watches; then each runs its part of `after`. Both must end their scripts in time.
void playMatch(const testsupport::TempDir& work, const testsupport::TempDir& dataA,
               const testsupport::TempDir& dataB, const std::string& serverA, const std::string& serverB,
               const AfterResult& after = {}) {
    const std::string winner =
        toOnlineMatch() + clearBoard() + "wait 4\nexpect-scene PlayScene\n" + after.a + "quit\n";
    const std::string loser = toOnlineMatch() + "wait 16\nexpect-scene PlayScene\n" + after.b + "quit\n";
    std::ofstream(work.file("a.script")) << winner;
    std::ofstream(work.file("b.script")) << loser;
    const auto side = [&](const testsupport::TempDir& data, const std::string& server, const char* name,
                          const char* script) {
        return e2e::gameCommand(data, {"--headless", "--realtime", "--server", server, "--name", name,
                                       "--seed", kSeed, "--script", work.file(script)});
    };
    e2e::Process a(side(dataA, serverA, "A", "a.script"), work.file("a.log"));
    e2e::Process b(side(dataB, serverB, "B", "b.script"), work.file("b.log"));
    ASSERT_TRUE(a.started() && b.started());

    const auto deadline = std::chrono::steady_clock::now() + 55s;
    const int statusA = a.waitUntil(deadline);
    const int statusB = b.waitUntil(deadline);
    EXPECT_EQ(statusA, 0) << readAll(work.file("a.log"));
    EXPECT_EQ(statusB, 0) << readAll(work.file("b.log"));
}

// A won once and lost never; B the other way round.
void expectOneWinForA(const testsupport::TempDir& dataA, const testsupport::TempDir& dataB) {
    const auto savedA = e2e::stored(dataA), savedB = e2e::stored(dataB);
    EXPECT_EQ(savedA.onlineWins(), 1);
    EXPECT_EQ(savedA.onlineLosses(), 0);
    EXPECT_EQ(savedB.onlineWins(), 0);
    EXPECT_EQ(savedB.onlineLosses(), 1);
}

std::string server(int port) {
    return "127.0.0.1:" + std::to_string(port);
}

} // namespace

class RelayMatchTest : public ::testing::Test {
protected:
    // Starts `argv` with "--port P" on a free loopback port and waits until it takes connections;
    // its output goes to `log` in the work folder. Every server ends with the test.
    void startServer(std::vector<std::string> argv, const std::string& log, int& port,
                     e2e::Process*& process) {
        port = e2e::freeLoopbackPort();
        ASSERT_GT(port, 0);
        argv.insert(argv.end(), {"--port", std::to_string(port)});
        process = &m_servers.emplace_back(argv, work.file(log));
        ASSERT_TRUE(process->started()) << argv[0] << " did not start\n" << readAll(work.file(log));
        ASSERT_TRUE(e2e::waitForListener(port, 5s)) << argv[0] << " takes no connections (scripts/setup "
                                                    << "installs what it needs)\n"
                                                    << readAll(work.file(log));
    }

    testsupport::TempDir work, dataA, dataB;

private:
    std::list<e2e::Process> m_servers; // declared last, so the servers end before the folders go
};

TEST_F(RelayMatchTest, TwoGamesQuickMatchPlayABoardAndEachSaveRecordsTheResult) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    int port = 0;
    e2e::Process* relay = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startServer({VELUMI_RELAY_BINARY, "--db", work.file("relay.db")}, "relay.log", port, relay));

    playMatch(work, dataA, dataB, server(port), server(port));
    relay->stop();

    expectOneWinForA(dataA, dataB);
    // The winner's count of online wins reached the relay's leaderboard; the loser has none there.
    EXPECT_EQ(multiwinScore(work.file("relay.db"), "A"), 1);
    EXPECT_LE(multiwinScore(work.file("relay.db"), "B"), 0);
    if (HasFailure()) ADD_FAILURE() << "relay log:\n" << readAll(work.file("relay.log"));
#endif
}

// Two relay processes share one Redis: A signs in at the first, B at the second, and the quick
// match still pairs them, relays the board's moves across and records the result once.
TEST_F(RelayMatchTest, PlayersOnTwoRelayNodesSharingARedisPlayEachOther) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    int redisPort = 0, port1 = 0, port2 = 0;
    e2e::Process *redis = nullptr, *node1 = nullptr, *node2 = nullptr;
    ASSERT_NO_FATAL_FAILURE(startServer(
        {"redis-server", "--bind", "127.0.0.1", "--save", "", "--appendonly", "no", "--loglevel", "warning"},
        "redis.log", redisPort, redis));
    const std::vector<std::string> shared{VELUMI_RELAY_BINARY, "--redis",
                                          "redis://127.0.0.1:" + std::to_string(redisPort)};
    ASSERT_NO_FATAL_FAILURE(startServer(shared, "relay1.log", port1, node1));
    ASSERT_NO_FATAL_FAILURE(startServer(shared, "relay2.log", port2, node2));

    playMatch(work, dataA, dataB, server(port1), server(port2));
    node1->stop();
    node2->stop();

    expectOneWinForA(dataA, dataB);
    // The leaderboard lives in the shared Redis.
    EXPECT_EQ(redisMultiwinScore(work, redisPort, "A"), 1);
    EXPECT_LE(redisMultiwinScore(work, redisPort, "B"), 0);
    if (HasFailure())
        ADD_FAILURE() << "relay 1 log:\n"
                      << readAll(work.file("relay1.log")) << "\nrelay 2 log:\n"
                      << readAll(work.file("relay2.log"));
#endif
}

// After the result both ask for a rematch: a second board is dealt and started on both sides.
// A then gives that game up from the back key's question, which counts as A's loss and B's win;
// a give-up only counts while a game runs, so the second result shows that the rematch started.
TEST_F(RelayMatchTest, BothAskForARematchAndTheSecondBoardAlsoCounts) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    int port = 0;
    e2e::Process* relay = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        startServer({VELUMI_RELAY_BINARY, "--db", work.file("relay.db")}, "relay.log", port, relay));

    // The rematch button sits at the right of the result; the give-up question's "yes" at the
    // right of its panel.
    const AfterResult rematch{"tap 530 279\nwait 8\nexpect-scene PlayScene\n"
                              "key back\nwait 1\ntap 485 510\nwait 3\nexpect-scene TitleScene\n",
                              "wait 1\ntap 530 279\nwait 14\nexpect-scene PlayScene\n"};
    playMatch(work, dataA, dataB, server(port), server(port), rematch);
    relay->stop();

    const auto savedA = e2e::stored(dataA), savedB = e2e::stored(dataB);
    EXPECT_EQ(savedA.onlineWins(), 1);
    EXPECT_EQ(savedA.onlineLosses(), 1);
    EXPECT_EQ(savedB.onlineWins(), 1);
    EXPECT_EQ(savedB.onlineLosses(), 1);
    if (HasFailure()) ADD_FAILURE() << "relay log:\n" << readAll(work.file("relay.log"));
#endif
}
