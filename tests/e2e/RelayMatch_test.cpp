// Two real game processes play each other through a real relay on 127.0.0.1: both sign in from
// the title's side menu, meet through the service bar (a quick match, or an invitation by player
// code), play the same dealt board (one clears it, the other watches) and each side's save
// records the result. The runs keep to the wall clock (--realtime) so that the relay's answers
// arrive while the scripts run; every step that depends on the other side or on the relay waits
// for what the player would see (a scene, a text) rather than for a fixed time.
//
// VELUMI_E2E_SHOTS=DIR keeps the screenshots the scripts take in DIR.
#include "GameRun.h"
#include "MatchScript.h"

#include <gtest/gtest.h>
#include <json/value.h>
#include <sqlite3.h>

#include "util/JsonText.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

using e2e::readAll;
using e2e::match::kSeed;
namespace steps = e2e::match;

// "123456789" as the overlay shows it: "123 456 789".
std::string grouped(const std::string& code) {
    std::string out;
    for (size_t i = 0; i < code.size(); ++i)
        out += (i && i % 3 == 0 ? " " : "") + std::string(1, code[i]);
    return out;
}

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

// What redis-cli printed for one command to the Redis at `port`; nothing when it failed.
std::optional<std::string> redisCli(const testsupport::TempDir& work, int port,
                                    const std::vector<std::string>& command) {
    static int calls = 0;
    const std::string log = work.file("redis-cli-" + std::to_string(++calls) + ".out");
    std::vector<std::string> argv{"redis-cli", "-h", "127.0.0.1", "-p", std::to_string(port)};
    argv.insert(argv.end(), command.begin(), command.end());
    e2e::Process cli(argv, log);
    if (!cli.started() || cli.waitUntil(std::chrono::steady_clock::now() + 5s) != 0) return std::nullopt;
    return readAll(log);
}

// The "multiwin" score a relay sharing the Redis at `port` keeps for the player named `name`:
// the player's code is the key under which the name is stored. -1 when there is none.
int redisMultiwinScore(const testsupport::TempDir& work, int port, const std::string& name) {
    static constexpr const char* kLookup =
        "for _, k in ipairs(redis.call('KEYS', 'velumi:player:*')) do"
        " if redis.call('HGET', k, 'name') == ARGV[1] then"
        " return redis.call('ZSCORE', 'velumi:board:multiwin', string.sub(k, 15)) end end"
        " return false";
    const auto out = redisCli(work, port, {"EVAL", kLookup, "0", name});
    try {
        return out ? std::stoi(*out) : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Registers a player with the relay the way the game does on its first contact, and returns
// the code and secret the relay handed out.
struct Registration {
    std::string code, secret;
};
std::optional<Registration> registerPlayer(int port, const std::string& name) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string hello = R"({"cmd":"register","name":")" + name +
                                  R"(","device":"e2e-test"})"
                                  "\n";
        if (::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size())) {
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            char buf[4096];
            while (reply.find('\n') == std::string::npos && reply.size() < 65536 &&
                   std::chrono::steady_clock::now() < deadline) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0) continue;
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                reply.append(buf, static_cast<size_t>(n));
            }
        }
    }
    ::close(fd);
    Json::Value msg;
    if (reply.find('\n') == std::string::npos || !JsonText::parse(reply.substr(0, reply.find('\n')), msg) ||
        !msg.isObject() || msg["cmd"].asString() != "signedin" || !msg["code"].isString() ||
        !msg["secret"].isString())
        return std::nullopt;
    return Registration{msg["code"].asString(), msg["secret"].asString()};
}

std::string server(int port) {
    return "127.0.0.1:" + std::to_string(port);
}

} // namespace

class RelayMatchTest : public ::testing::Test {
protected:
    // One game process: its name (also the player's display name and the log's), its data folder,
    // the relay it talks to, and its script; "quit" is added at the end.
    struct Side {
        std::string name;
        const testsupport::TempDir& data;
        std::string server;
        std::string script;
    };

    void TearDown() override {
        if (const char* keep = std::getenv("VELUMI_E2E_SHOTS")) {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(work.path(), ec))
                if (entry.path().extension() == ".png")
                    std::filesystem::copy_file(entry.path(),
                                               std::filesystem::path(keep) / entry.path().filename(),
                                               std::filesystem::copy_options::overwrite_existing, ec);
        }
        if (HasFailure())
            for (const std::string& log : m_serverLogs)
                ADD_FAILURE() << log << ":\n" << readAll(work.file(log));
    }

    // Starts `argv` with "--port P" on a free loopback port and waits until it takes connections;
    // its output goes to `log` in the work folder. Every server ends with the test.
    void startServer(std::vector<std::string> argv, const std::string& log, int& port,
                     e2e::Process** process = nullptr) {
        port = e2e::freeLoopbackPort();
        ASSERT_GT(port, 0);
        argv.insert(argv.end(), {"--port", std::to_string(port)});
        e2e::Process& p = m_servers.emplace_back(argv, work.file(log));
        if (process) *process = &p;
        m_serverLogs.push_back(log);
        ASSERT_TRUE(p.started()) << argv[0] << " did not start\n" << readAll(work.file(log));
        ASSERT_TRUE(e2e::waitForListener(port, 5s)) << argv[0] << " takes no connections (scripts/setup "
                                                    << "installs what it needs)";
    }
#ifdef VELUMI_RELAY_BINARY
    void startRelay(int& port, e2e::Process** process = nullptr) {
        startServer({VELUMI_RELAY_BINARY, "--db", work.file("relay.db")}, "relay.log", port, process);
    }
    // A Redis and two relay nodes sharing it.
    void startRedisPair(int& redisPort, int& port1, int& port2, e2e::Process** node1 = nullptr,
                        e2e::Process** node2 = nullptr) {
        ASSERT_NO_FATAL_FAILURE(startServer({"redis-server", "--bind", "127.0.0.1", "--save", "",
                                             "--appendonly", "no", "--loglevel", "warning"},
                                            "redis.log", redisPort));
        const std::vector<std::string> shared{VELUMI_RELAY_BINARY, "--redis",
                                              "redis://127.0.0.1:" + std::to_string(redisPort),
                                              "--redis-volatile"};
        ASSERT_NO_FATAL_FAILURE(startServer(shared, "relay1.log", port1, node1));
        ASSERT_NO_FATAL_FAILURE(startServer(shared, "relay2.log", port2, node2));
    }
#endif

    std::unique_ptr<e2e::Process> start(const Side& side) {
        const std::string script = work.file(side.name + ".script");
        std::ofstream(script) << side.script << "quit\n";
        return std::make_unique<e2e::Process>(
            e2e::gameCommand(side.data, {"--headless", "--realtime", "--server", side.server, "--name",
                                         side.name, "--seed", kSeed, "--script", script}),
            work.file(side.name + ".log"));
    }
    // Both scripts must end well within the time; a script that waits in vain fails on its own
    // line before this runs out.
    void finish(e2e::Process& game, const Side& side, std::chrono::steady_clock::time_point deadline) {
        EXPECT_EQ(game.waitUntil(deadline), 0) << side.name << ":\n"
                                               << readAll(work.file(side.name + ".log"));
    }
    // Plays the two sides; B starts only once `bMayStart` holds (at once when it is empty).
    void play(const Side& a, const Side& b, const std::function<bool()>& bMayStart = {}) {
        const auto deadline = std::chrono::steady_clock::now() + 240s;
        auto gameA = start(a);
        ASSERT_TRUE(gameA->started());
        if (bMayStart) {
            const bool ready = e2e::waitUntilTrue(bMayStart, 90s);
            if (!ready) {
                gameA->stop();
                FAIL() << "B's moment to start never came\n"
                       << a.name << ":\n"
                       << readAll(work.file(a.name + ".log"));
            }
        }
        auto gameB = start(b);
        ASSERT_TRUE(gameB->started());
        finish(*gameA, a, deadline);
        finish(*gameB, b, deadline);
    }

#ifdef VELUMI_RELAY_BINARY
    // A on node 1 and B on node 2 of a Redis pair start a match; once A has matched a pair and B
    // has seen it, B's node gets `sig`. Both games must show that the connection to the match was
    // lost within `noticeWithin`; A takes the popup's OK back to the title, and leaving the started
    // game counts as lost: in its save, and in the cloud copy it then hands to its own node.
    void nodeStoppedMidMatch(int sig, int noticeWithin) {
        int redisPort = 0, port1 = 0, port2 = 0;
        e2e::Process *node1 = nullptr, *node2 = nullptr;
        ASSERT_NO_FATAL_FAILURE(startRedisPair(redisPort, port1, port2, &node1, &node2));

        const std::string lost =
            "wait-text " + std::to_string(noticeWithin) + " The connection to the match was lost.\n";
        // The screenshots mark the moments the test waits for; what A sees once told is kept too.
        const std::string how = sig == SIGKILL ? "-killed" : "-stopped";
        const std::string aScored = work.file("a-scored" + how + ".png"),
                          bSaw = work.file("b-saw" + how + ".png");
        const std::string opening = steps::signIn() + steps::quickMatch();
        const Side a{"A", dataA, server(port1),
                     opening + steps::matchPair(steps::kPairs[0]) + "shot " + aScored + "\n" + lost +
                         "expect-scene PlayScene\nshot " + work.file("a-lost" + how + ".png") + "\n" +
                         steps::kOk + "wait-scene 10 TitleScene\n"};
        const Side b{"B", dataB, server(port2), opening + "wait-text 30 2/20\nshot " + bSaw + "\n" + lost};

        const auto deadline = std::chrono::steady_clock::now() + 180s;
        auto gameA = start(a);
        ASSERT_TRUE(gameA->started());
        auto gameB = start(b);
        ASSERT_TRUE(gameB->started());
        const bool inPlay = e2e::waitUntilTrue(
            [&] { return std::filesystem::exists(aScored) && std::filesystem::exists(bSaw); }, 120s);
        if (!inPlay) {
            gameA->stop();
            gameB->stop();
            FAIL() << "the match did not carry a move across the nodes\nA:\n"
                   << readAll(work.file("A.log")) << "\nB:\n"
                   << readAll(work.file("B.log"));
        }
        node2->signal(sig);
        const int nodeStatus = node2->waitUntil(std::chrono::steady_clock::now() + 10s);
        if (sig == SIGTERM) {
            EXPECT_EQ(nodeStatus, 0) << "a node told to stop drains and ends cleanly";
        }
        finish(*gameA, a, deadline);
        finish(*gameB, b, deadline);

        const auto savedA = e2e::stored(dataA);
        EXPECT_EQ(savedA.onlineWins(), 0);
        EXPECT_EQ(savedA.onlineLosses(), 1);
        const std::string codeA = savedA.settingText("RELAY_CODE@" + server(port1));
        ASSERT_FALSE(codeA.empty());
        Json::Value cloud;
        const auto copy = redisCli(work, redisPort, {"HGET", "velumi:save:" + codeA, "value"});
        ASSERT_TRUE(copy && JsonText::parse(*copy, cloud) && cloud.isObject())
            << "no cloud copy of A's save at its node: " << copy.value_or("");
        EXPECT_EQ(cloud["m_lose"].asInt(), 1);
        EXPECT_EQ(cloud["m_win"].asInt(), 0);
        node1->stop();
    }
#endif

    testsupport::TempDir work, dataA, dataB;

private:
    std::vector<std::string> m_serverLogs;
    std::list<e2e::Process> m_servers; // declared last, so the servers end before the folders go
};

namespace {

// A won once and lost never; B the other way round.
void expectOneWinForA(const testsupport::TempDir& dataA, const testsupport::TempDir& dataB) {
    const auto savedA = e2e::stored(dataA), savedB = e2e::stored(dataB);
    EXPECT_EQ(savedA.onlineWins(), 1);
    EXPECT_EQ(savedA.onlineLosses(), 0);
    EXPECT_EQ(savedB.onlineWins(), 0);
    EXPECT_EQ(savedB.onlineLosses(), 1);
}

// After the first result both ask for a rematch and the second board starts on both sides; A
// then gives that game up from the back key's question, which counts as A's loss and B's win.
// A give-up only counts while a game runs, so the second result shows that the rematch started.
const std::string kRematchA =
    steps::kRetry + steps::boardInPlay() + steps::kGiveUp + "wait-scene 10 TitleScene\n";
const std::string kRematchB = steps::kRetry + steps::boardInPlay() + "wait-text 60 opponent has left\n";

void expectOneWinEach(const testsupport::TempDir& dataA, const testsupport::TempDir& dataB) {
    const auto savedA = e2e::stored(dataA), savedB = e2e::stored(dataB);
    EXPECT_EQ(savedA.onlineWins(), 1);
    EXPECT_EQ(savedA.onlineLosses(), 1);
    EXPECT_EQ(savedB.onlineWins(), 1);
    EXPECT_EQ(savedB.onlineLosses(), 1);
}

} // namespace

TEST_F(RelayMatchTest, TwoGamesQuickMatchPlayABoardAndEachSaveRecordsTheResult) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    int port = 0;
    e2e::Process* relay = nullptr;
    ASSERT_NO_FATAL_FAILURE(startRelay(port, &relay));

    const std::string both = steps::signIn() + steps::quickMatch();
    play({"A", dataA, server(port), both + steps::winnerResult()},
         {"B", dataB, server(port), both + steps::loserResult()});
    relay->stop();

    expectOneWinForA(dataA, dataB);
    // The winner's count of online wins reached the relay's leaderboard; the loser has none there.
    EXPECT_EQ(multiwinScore(work.file("relay.db"), "A"), 1);
    EXPECT_LE(multiwinScore(work.file("relay.db"), "B"), 0);
#endif
}

// Two relay processes share one Redis: A signs in at the first, B at the second, both ask for a
// quick match at the same moment (the two scripts run in step from the same start), and the
// shared queue still pairs them once, relays the board's moves across, records the result once,
// and carries their rematch across the two nodes as well.
TEST_F(RelayMatchTest, PlayersOnTwoRelayNodesSharingARedisPlayEachOtherAndRematch) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    int redisPort = 0, port1 = 0, port2 = 0;
    e2e::Process *node1 = nullptr, *node2 = nullptr;
    ASSERT_NO_FATAL_FAILURE(startRedisPair(redisPort, port1, port2, &node1, &node2));

    const std::string both = steps::signIn() + steps::quickMatch();
    play({"A", dataA, server(port1), both + steps::winnerResult() + kRematchA},
         {"B", dataB, server(port2), both + steps::loserResult() + kRematchB});
    node1->stop();
    node2->stop();

    expectOneWinEach(dataA, dataB);
    // The leaderboard lives in the shared Redis: each has one online win there.
    EXPECT_EQ(redisMultiwinScore(work, redisPort, "A"), 1);
    EXPECT_EQ(redisMultiwinScore(work, redisPort, "B"), 1);
#endif
}

TEST_F(RelayMatchTest, BothAskForARematchAndTheSecondBoardAlsoCounts) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    int port = 0;
    e2e::Process* relay = nullptr;
    ASSERT_NO_FATAL_FAILURE(startRelay(port, &relay));

    const std::string both = steps::signIn() + steps::quickMatch();
    play({"A", dataA, server(port), both + steps::winnerResult() + kRematchA},
         {"B", dataB, server(port), both + steps::loserResult() + kRematchB});
    relay->stop();

    expectOneWinEach(dataA, dataB);
#endif
}

// With no relay answering, the title's Play online says so in words and stays usable; the player
// signed in last time is signed in again at the next start without touching anything.
TEST_F(RelayMatchTest, SigningInWithNoRelaySaysWhyAndAPlayerSignedInBeforeIsSignedInAtTheNextStart) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    const int nobody = e2e::freeLoopbackPort();
    ASSERT_GT(nobody, 0);
    const std::string tapOnline = "wait-scene 10 TitleScene\nwait 0.5\ntap 360 323\n";
    const Side alone{"A", dataA, server(nobody),
                     tapOnline + "wait-text 10 The game service cannot be reached\nshot " +
                         work.file("no-relay.png") + "\n" + steps::kOk + "expect-scene TitleScene\n"};
    auto game = start(alone);
    ASSERT_TRUE(game->started());
    finish(*game, alone, std::chrono::steady_clock::now() + 60s);

    int port = 0;
    e2e::Process* relay = nullptr;
    ASSERT_NO_FATAL_FAILURE(startRelay(port, &relay));
    const Side first{"B", dataB, server(port), tapOnline + "wait-text 10 Quick match\n"};
    game = start(first);
    ASSERT_TRUE(game->started());
    finish(*game, first, std::chrono::steady_clock::now() + 60s);
    const Side again{"B", dataB, server(port), "wait-scene 10 TitleScene\nwait-text 10 Quick match\n"};
    game = start(again);
    ASSERT_TRUE(game->started());
    finish(*game, again, std::chrono::steady_clock::now() + 60s);
    relay->stop();
#endif
}

// A gives the match up; B is told, takes the result's Menu, and on the title the service bar is
// there for the next match on both sides.
TEST_F(RelayMatchTest, AfterTheOpponentLeftTheServiceBarIsBackOnTheTitle) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    int port = 0;
    e2e::Process* relay = nullptr;
    ASSERT_NO_FATAL_FAILURE(startRelay(port, &relay));
    const std::string both = steps::signIn() + steps::quickMatch();
    play({"A", dataA, server(port),
          both + steps::kGiveUp + "wait-scene 10 TitleScene\nwait-text 10 Quick match\n"},
         {"B", dataB, server(port),
          both + "wait-text 60 opponent has left\n" + steps::kOk + steps::kMenu +
              "wait-scene 10 TitleScene\nwait-text 10 Quick match\nshot " + work.file("b-back.png") + "\n"});
    relay->stop();
#endif
}

// A already has a player code (registered before, kept in its settings) and shows it in the
// invite panel; B types that code and invites; A accepts the invitation, they play, and both
// find A's win at the top of the online-wins board in the overlay's leaderboards view.
TEST_F(RelayMatchTest, AnInvitationByCodeIsAcceptedPlayedAndTheWinShowsOnTheLeaderboards) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    int port = 0;
    e2e::Process* relay = nullptr;
    ASSERT_NO_FATAL_FAILURE(startRelay(port, &relay));
    const std::optional<Registration> a = registerPlayer(port, "A");
    ASSERT_TRUE(a) << "the relay registered no player";
    ASSERT_TRUE(e2e::seedSettings(
        dataA, {{"RELAY_CODE@" + server(port), a->code}, {"RELAY_SECRET@" + server(port), a->secret}}));

    // A opens the invite panel, shows its code and waits there for the invitation.
    const std::string codeShot = work.file("a-invite.png");
    const std::string scriptA =
        steps::signIn() + steps::kInviteButton + "wait-text 10 Your code " + grouped(a->code) + "\nshot " +
        codeShot + "\n" + "wait-text 90 B invites you to a match.\nkey enter\n" + steps::boardInPlay() +
        steps::winnerResult() +
        // B leaves first; then A goes back to the title and opens the boards.
        "wait-text 60 opponent has left\n" + steps::kOk + "wait 0.5\n" + steps::kMenu + steps::kLeaderboards +
        "wait-text 10 Online wins 1. A 1\nexpect-text \"You: #1 1\"\n"
        "shot " +
        work.file("a-boards.png") + "\n";
    // B types A's code digit by digit and sends the invitation with Enter.
    std::string typed;
    for (char digit : a->code)
        typed += "key " + std::string(1, digit) + "\n";
    const std::string scriptB = steps::signIn() + steps::kInviteButton + "wait-text 10 Your code\n" + typed +
                                "expect-text " + grouped(a->code) + "\nkey enter\n" + steps::boardInPlay() +
                                steps::loserResult() + steps::kMenu + steps::kLeaderboards +
                                "wait-text 10 Online wins 1. A 1\n";
    // B starts once A shows its code, as a friend would type it from A's screen.
    play({"A", dataA, server(port), scriptA}, {"B", dataB, server(port), scriptB},
         [&] { return std::filesystem::exists(codeShot); });
    relay->stop();

    expectOneWinForA(dataA, dataB);
    EXPECT_EQ(multiwinScore(work.file("relay.db"), "A"), 1);
    // A signed in with the code it was given rather than registering anew.
    EXPECT_EQ(e2e::stored(dataA).settingText("RELAY_CODE@" + server(port)), a->code);
#endif
}

// B's relay node is told to stop while A and B play across the two nodes: it drains, ending the
// room for both players, and A's game, on the node that stays, shows the connection lost.
TEST_F(RelayMatchTest, ANodeStoppedMidMatchEndsTheRoomAndTheOpponentOnTheOtherNodeIsTold) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    nodeStoppedMidMatch(SIGTERM, 10);
#endif
}

// B's relay node dies without a word mid-match: the node that stays notices it is gone when its
// liveness runs out, within seconds, and ends the room for A the same way.
TEST_F(RelayMatchTest, ANodeKilledMidMatchIsNoticedAndTheOpponentOnTheOtherNodeIsTold) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    nodeStoppedMidMatch(SIGKILL, 10);
#endif
}
