// An online match between two players whose relay nodes run on two hosts 50 ms apart: each host
// is a network namespace of its own with its relay node and its player's headless game, the
// shared Redis is on host a, and every frame to or from host b waits 50 ms on the wire. The
// games keep to the wall clock (--realtime), sign in, quick-match, A clears the board, B
// watches, and both saves and the shared leaderboard record the one result.
#include "DelayedLan.h"
#include "GameRun.h"
#include "MatchScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Host = netns::DelayedLan::Host;

constexpr int kDelayMs = 50;
constexpr int kRedisPort = 6379; // each namespace has its own ports, so fixed ones are free
constexpr int kRelayPort = 7300;

using e2e::readAll;
namespace steps = e2e::match;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

class RelayNetnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = netns::missingPrerequisite();
        if (!missing.empty()) GTEST_SKIP() << missing;
    }

    // Starts `argv` inside the host's namespace, its output to `log`, and waits until `port`
    // takes connections there (seen from `from`, at `address`).
    void start(Host host, const std::vector<std::string>& argv, const std::string& log, Host from,
               const std::string& address, int port) {
        auto& process = m_servers.emplace_back(lan->in(host, argv), work.file(log));
        ASSERT_TRUE(process.started()) << argv[0] << " did not start";
        ASSERT_TRUE(lan->waitForListener(from, address, port, 10s))
            << argv[0] << " takes no connections on " << address << ":" << port << "\n"
            << readAll(work.file(log));
    }

    // The shared leaderboard's "multiwin" score of the player with `code`; -1 when it has none.
    int multiwinScore(const std::string& code) {
        const std::string log = work.file("zscore-" + code + ".out");
        e2e::Process cli(
            lan->in(Host::A, {"redis-cli", "-h", netns::DelayedLan::address(Host::A), "-p",
                              std::to_string(kRedisPort), "ZSCORE", "velumi:board:multiwin", code}),
            log);
        if (!cli.started() || cli.waitUntil(std::chrono::steady_clock::now() + 5s) != 0) return -1;
        try {
            return std::stoi(readAll(log));
        } catch (const std::exception&) {
            return -1;
        }
    }

    void stopServers() { m_servers.clear(); }

    testsupport::TempDir work, dataA, dataB;
    std::unique_ptr<netns::DelayedLan> lan;

private:
    std::list<e2e::Process> m_servers;
};

TEST_F(RelayNetnsTest, PlayersOnRelayNodesInTwoNamespaces50MsApartPlayAMatchToTheResult) {
#ifndef VELUMI_RELAY_BINARY
    GTEST_SKIP() << "velumi-relay is not built";
#else
    lan = std::make_unique<netns::DelayedLan>(work.str(), kDelayMs);
    ASSERT_TRUE(lan->ok()) << "the namespaces could not be built:\n" << lan->error();
    const std::string redisHost = netns::DelayedLan::address(Host::A);
    const std::string redisUrl = "redis://" + redisHost + ":" + std::to_string(kRedisPort);

    // Redis takes the other host's node without a password: the LAN exists only between this
    // test's namespaces.
    ASSERT_NO_FATAL_FAILURE(
        start(Host::A,
              {"redis-server", "--bind", redisHost, "--protected-mode", "no", "--port",
               std::to_string(kRedisPort), "--save", "", "--appendonly", "no", "--loglevel", "warning"},
              "redis.log", Host::B, redisHost, kRedisPort));

    // The delay is really on the wire: a connect from b to a is one round trip, and each way
    // waits kDelayMs.
    std::vector<double> roundTrips;
    for (int i = 0; i < 7; ++i)
        roundTrips.push_back(lan->connectMs(Host::B, redisHost, kRedisPort));
    const double fastest = *std::min_element(roundTrips.begin(), roundTrips.end());
    ASSERT_GE(fastest, 2.0 * kDelayMs - 1.0) << "the link from b to a has no delay";
    const double roundTrip = median(roundTrips);
    std::cout << "round trip b -> a: median " << roundTrip << " ms, fastest " << fastest << " ms\n";
    RecordProperty("round_trip_ms", std::to_string(roundTrip));

    const std::string relayPort = std::to_string(kRelayPort);
    ASSERT_NO_FATAL_FAILURE(start(
        Host::A,
        {VELUMI_RELAY_BINARY, "--redis", redisUrl, "--redis-volatile", "--node", "a", "--port", relayPort},
        "relay-a.log", Host::A, "127.0.0.1", kRelayPort));
    ASSERT_NO_FATAL_FAILURE(start(
        Host::B,
        {VELUMI_RELAY_BINARY, "--redis", redisUrl, "--redis-volatile", "--node", "b", "--port", relayPort},
        "relay-b.log", Host::B, "127.0.0.1", kRelayPort));

    // Each game reaches the relay node of its own host on that host's loopback.
    const std::string server = "127.0.0.1:" + relayPort;
    // Both scripts run in step from the same start, so the two ask for the quick match at the same
    // moment, each at its own node, with the shared queue 50 ms away from b.
    std::ofstream(work.file("a.script"))
        << steps::signIn() + steps::quickMatch() + steps::winnerResult() + "quit\n";
    std::ofstream(work.file("b.script"))
        << steps::signIn() + steps::quickMatch() + steps::loserResult() + "quit\n";
    const auto game = [&](const testsupport::TempDir& data, const char* name, const char* script) {
        return e2e::gameCommand(data, {"--headless", "--realtime", "--server", server, "--name", name,
                                       "--seed", steps::kSeed, "--script", work.file(script)});
    };
    const auto matchStart = std::chrono::steady_clock::now();
    {
        e2e::Process a(lan->in(Host::A, game(dataA, "A", "a.script")), work.file("a.log"));
        e2e::Process b(lan->in(Host::B, game(dataB, "B", "b.script")), work.file("b.log"));
        ASSERT_TRUE(a.started() && b.started());
        const auto deadline = matchStart + 180s;
        EXPECT_EQ(a.waitUntil(deadline), 0) << readAll(work.file("a.log"));
        EXPECT_EQ(b.waitUntil(deadline), 0) << readAll(work.file("b.log"));
    }
    const double matchSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - matchStart).count();
    std::cout << "match, both games from start to quit: " << matchSeconds << " s\n";
    RecordProperty("match_s", std::to_string(matchSeconds));

    const auto savedA = e2e::stored(dataA), savedB = e2e::stored(dataB);
    EXPECT_EQ(savedA.onlineWins(), 1);
    EXPECT_EQ(savedA.onlineLosses(), 0);
    EXPECT_EQ(savedB.onlineWins(), 0);
    EXPECT_EQ(savedB.onlineLosses(), 1);
    // The result reached the leaderboard both nodes share, under each game's own player code.
    const std::string codeA = savedA.settingText("RELAY_CODE@" + server);
    const std::string codeB = savedB.settingText("RELAY_CODE@" + server);
    ASSERT_FALSE(codeA.empty() || codeB.empty()) << "a game did not sign in";
    EXPECT_NE(codeA, codeB);
    EXPECT_EQ(multiwinScore(codeA), 1);
    EXPECT_LE(multiwinScore(codeB), 0);

    if (HasFailure())
        ADD_FAILURE() << "relay a log:\n"
                      << readAll(work.file("relay-a.log")) << "\nrelay b log:\n"
                      << readAll(work.file("relay-b.log"));
    stopServers();
    EXPECT_TRUE(lan->tearDown()) << "left behind: " << ::testing::PrintToString(lan->leftovers());
#endif
}

// A test that fails halfway leaves its namespaces to the destructor, which removes them and
// ends the switch, the wire filter and whatever still runs inside.
TEST_F(RelayNetnsTest, TheNamespacesGoWithTheirOwnerEvenWithAProgramStillInside) {
    std::string nsA, nsB;
    std::vector<int> groups;
    std::optional<e2e::Process> inside; // outlives the namespaces: their removal must end it
    {
        netns::DelayedLan ownLan(work.str(), kDelayMs);
        ASSERT_TRUE(ownLan.ok()) << ownLan.error();
        nsA = ownLan.nameSpace(Host::A);
        nsB = ownLan.nameSpace(Host::B);
        groups = ownLan.processGroups();
        ASSERT_EQ(groups.size(), 2u);
        // three namespaces, two process groups
        ASSERT_EQ(ownLan.leftovers().size(), 5u) << ::testing::PrintToString(ownLan.leftovers());
        inside.emplace(ownLan.in(Host::B, {"sh", "-c", "trap 'exit 3' TERM; : >\"$0\"; sleep 60 & wait",
                                           work.file("ready")}),
                       work.file("inside.log"));
        ASSERT_TRUE(inside->started());
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!std::filesystem::exists(work.file("ready")) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(std::filesystem::exists(work.file("ready")));
    }
    EXPECT_EQ(inside->waitUntil(std::chrono::steady_clock::now() + 5s), 3) << "the program inside still ran";
    for (const auto& ns : {nsA, nsB, nsA.substr(0, nsA.size() - 2) + "-net"})
        EXPECT_FALSE(std::filesystem::exists("/run/netns/" + ns)) << ns;
    for (const int group : groups)
        EXPECT_FALSE(netns::processGroupRuns(group)) << "process group " << group << " still runs";
}
