// Two relay processes' worth of relays on one Redis (started by the test on a free loopback port):
// the store on Redis, and players on different nodes matched and playing through channels.
#include "RelayHarness.h"
#include "relay/RedisStore.h"
#include "relay/RelayService.h"
#include "util/JsonText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

using namespace relaytest;

namespace {

// How many times Redis has run each command since it started ("publish" -> 12).
std::map<std::string, long> commandCalls(const std::string& url) {
    RedisConnection c(*RedisAddress::parse(url), std::chrono::milliseconds(2000));
    const std::string info = RedisConnection::text(c.command({"INFO", "commandstats"}).get());
    std::map<std::string, long> calls;
    size_t at = 0;
    while ((at = info.find("cmdstat_", at)) != std::string::npos) {
        const size_t colon = info.find(':', at), eq = info.find("calls=", at);
        if (colon == std::string::npos || eq == std::string::npos) break;
        calls[info.substr(at + 8, colon - at - 8)] = std::stol(info.substr(eq + 6));
        at = colon;
    }
    return calls;
}

class RelayClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!redis.running()) GTEST_FAIL() << "redis-server did not start (scripts/setup installs it)";
    }
    RelayConfig node(const char* name) {
        RelayConfig c = testConfig();
        c.redis = redis.url();
        c.node = name;
        return c;
    }
    LocalRedis redis;
};

TEST_F(RelayClusterTest, RedisStoreKeepsPlayersBestScoresProgressAndSaves) {
    RedisStore store(*RedisAddress::parse(redis.url()));
    EXPECT_TRUE(store.addPlayer({"100000001", "Ann", std::string("s\0lt", 4), std::string("h\0sh", 4)}));
    EXPECT_FALSE(store.addPlayer({"100000001", "Bob", "x", "y"}));
    store.addPlayer({"100000002", "Bob", "x", "y"});
    const auto ann = store.findPlayer("100000001");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->salt, std::string("s\0lt", 4)) << "binary-safe";
    EXPECT_FALSE(store.findPlayer("100000009"));
    store.submitScore("multiwin", "100000001", 5);
    store.submitScore("multiwin", "100000001", 3);
    store.submitScore("multiwin", "100000002", 8);
    const auto top = store.topScores("multiwin", 100);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name, "Bob");
    EXPECT_EQ(top[1].score, 5);
    // A new name shows on the boards; an unknown player is not made by renaming.
    EXPECT_TRUE(store.renamePlayer("100000002", "Bea"));
    EXPECT_EQ(store.topScores("multiwin", 1).at(0).name, "Bea");
    EXPECT_FALSE(store.renamePlayer("100000009", "Nobody"));
    EXPECT_FALSE(store.findPlayer("100000009"));
    EXPECT_EQ(store.standing("multiwin", "100000001").rank, 2);
    EXPECT_EQ(store.standing("singlestar", "100000001").rank, 0);
    store.setAchievement("100000001", "achievement_win_10", 12);
    store.setAchievement("100000001", "achievement_win_10", 11);
    EXPECT_EQ(store.achievements("100000001").at(0).progress, 12);
    store.putSave("100000001", {"devA", "{}"});
    EXPECT_EQ(store.getSave("100000001")->device, "devA");
    EXPECT_FALSE(store.getSave("100000002"));
}

TEST_F(RelayClusterTest, PlayersOnTwoNodesMatchPlayAndLeave) {
    LocalRelay one(node("one")), two(node("two"));
    Client a(one.port()), b(two.port());
    const Json::Value ha = a.registerAs("Ann");
    const Json::Value hb = b.registerAs("Bob");
    a.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(a.waitFor("queued"));
    b.send(R"({"cmd":"quickmatch"})");
    for (Client* c : {&a, &b}) {
        const auto setmy = c->waitFor("onsetdata");
        ASSERT_TRUE(setmy);
        EXPECT_EQ(inner(*setmy)["setdatacom"].asString(), "setmy");
        const auto data = c->waitFor("onmessage");
        ASSERT_TRUE(data);
        EXPECT_EQ(inner(*data)["cmd"].asString(), "sendmydata");
    }
    for (int i = 1; i <= 100; ++i)
        a.send(R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"mg_trnd\",\"ki\":0,\"ti\":)" + std::to_string(i) +
               R"(}"})");
    for (int i = 1; i <= 100; ++i) {
        const auto got = b.waitFor("onmessage");
        ASSERT_TRUE(got) << i;
        EXPECT_EQ(inner(*got)["ti"].asInt(), i);
    }
    b.send(R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"mg_end\",\"result\":1}"})");
    EXPECT_EQ(inner(*a.waitFor("onmessage"))["cmd"].asString(), "mg_end");
    b.send(R"({"cmd":"leavematch"})");
    EXPECT_EQ(inner(*b.waitFor("onsetdata"))["setdatacom"].asString(), "myoutend");
    EXPECT_EQ(inner(*a.waitFor("onsetdata"))["setdatacom"].asString(), "oppout");
    // The leaderboard is one for both nodes.
    b.send(R"({"cmd":"changeleaderboard_multiwin","value":3})");
    b.send(R"({"cmd":"ping"})");
    ASSERT_TRUE(b.waitFor("pong"));
    a.send(R"({"cmd":"getleaderboard","board":"multiwin"})");
    const auto board = a.waitFor("leaderboard");
    ASSERT_TRUE(board);
    ASSERT_EQ((*board)["top"].size(), 1u);
    EXPECT_EQ((*board)["top"][0]["code"].asString(), hb["code"].asString());
}

TEST_F(RelayClusterTest, AnInvitationReachesAPlayerOnTheOtherNode) {
    LocalRelay one(node("one")), two(node("two"));
    Client a(one.port()), b(two.port());
    a.registerAs("Ann");
    const Json::Value hb = b.registerAs("Bob");
    Json::Value inv;
    inv["cmd"] = "invite";
    inv["code"] = hb["code"];
    a.send(inv);
    EXPECT_TRUE(a.waitFor("invite_sent")->get("online", false).asBool());
    ASSERT_TRUE(b.waitFor("googleinviteed"));
    b.send(R"({"cmd":"accept"})");
    EXPECT_EQ(inner(*a.waitFor("onsetdata"))["setdatacom"].asString(), "setmy");
    EXPECT_EQ(inner(*b.waitFor("onsetdata"))["setdatacom"].asString(), "setmy");
}

TEST_F(RelayClusterTest, ANodeStoppedMidMatchTellsTheOpponentOnTheOtherNode) {
    auto one = std::make_unique<LocalRelay>(node("one"));
    LocalRelay two(node("two"));
    Client a(one->port()), b(two.port());
    a.registerAs("Ann");
    b.registerAs("Bob");
    a.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(a.waitFor("queued"));
    b.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(b.waitFor("onmessage"));
    ASSERT_TRUE(a.waitFor("onmessage")); // both are in the match
    one.reset();
    const auto event = b.waitFor("onsetdata");
    ASSERT_TRUE(event);
    EXPECT_EQ(inner(*event)["setdatacom"].asString(), "disconroom");
    b.send(R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"ping\"}"})");
    EXPECT_EQ(b.waitFor("error")->get("reason", "").asString(), "not in a room");
}

// A room knows where both players are: a message to a player on the same node makes no Redis
// call at all, and one to the other node is a single PUBLISH with no lookup.
TEST_F(RelayClusterTest, RelayingInARoomAsksRedisNothingAndPublishesOnlyAcrossNodes) {
    LocalRelay one(node("one")), two(node("two"));
    struct Case {
        const char* name;
        LocalRelay* second;
        long publishes;
    };
    for (const Case& k : {Case{"same node", &one, 0}, Case{"two nodes", &two, 50}}) {
        SCOPED_TRACE(k.name);
        Client a(one.port()), b(k.second->port());
        a.registerAs("Ann");
        b.registerAs("Bob");
        ASSERT_NO_FATAL_FAILURE(match(a, b));
        const auto before = commandCalls(redis.url());
        for (int i = 1; i <= 50; ++i)
            a.send(R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"mg_trnd\",\"ti\":)" + std::to_string(i) + "}\"}");
        for (int i = 1; i <= 50; ++i) {
            const auto got = b.waitFor("onmessage");
            ASSERT_TRUE(got) << i;
            ASSERT_EQ(inner(*got)["ti"].asInt(), i);
        }
        auto after = commandCalls(redis.url());
        // The liveness beat runs once a second on each node and may fall in the window.
        for (const char* beat : {"set", "mget", "info"})
            after[beat] = before.count(beat) ? before.at(beat) : 0;
        after["publish"] -= k.publishes;
        for (const auto& [cmd, calls] : after)
            EXPECT_EQ(calls, before.count(cmd) ? before.at(cmd) : 0) << cmd;
        a.send(R"({"cmd":"leavematch"})");
        ASSERT_TRUE(b.waitFor("onsetdata"));
    }
}

// A node whose liveness runs out (its key gone, as when it stalls past the time to live) or that
// shows as another process under the same name ends its rooms with the other node, and the other
// node ends them too.
TEST_F(RelayClusterTest, ALapsedOrReplacedLivenessEndsTheRoomsOnBothNodes) {
    RelayConfig c1 = node("one"), c2 = node("two");
    c1.clusterBeat = c2.clusterBeat = std::chrono::milliseconds(50);
    LocalRelay one(c1), two(c2);
    RedisConnection r(*RedisAddress::parse(redis.url()), std::chrono::milliseconds(2000));
    const std::vector<std::vector<std::string>> changes = {
        {"DEL", "velumi:alive:one"},
        {"SET", "velumi:alive:one", "another process", "EX", "3"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change[0]);
        // The room of the round before has ended on both nodes.
        ASSERT_TRUE(eventually([&] { return roomsOn(one) == 0 && roomsOn(two) == 0; }));
        Client a(one.port()), b(two.port());
        a.registerAs("Ann");
        b.registerAs("Bob");
        ASSERT_NO_FATAL_FAILURE(match(a, b));
        // Both nodes hold the room they share before the liveness changes.
        ASSERT_TRUE(eventually([&] { return roomsOn(one) == 1 && roomsOn(two) == 1; }));
        r.command(change);
        for (Client* c : {&a, &b}) {
            const auto event = c->waitFor("onsetdata");
            ASSERT_TRUE(event);
            EXPECT_EQ(inner(*event)["setdatacom"].asString(), "disconroom");
        }
        // Both are free to play again, with each other too.
        ASSERT_NO_FATAL_FAILURE(match(a, b));
    }
}

// What arrives on a node's channel is checked like any other input: a bad note is dropped and
// the node goes on relaying.
TEST_F(RelayClusterTest, BadNotesOnANodesChannelAreDropped) {
    LocalRelay one(node("one")), two(node("two"));
    Client a(one.port()), b(two.port());
    a.registerAs("Ann");
    const Json::Value hb = b.registerAs("Bob");
    ASSERT_NO_FATAL_FAILURE(match(a, b));
    const std::string bob = hb["code"].asString();
    RedisConnection r(*RedisAddress::parse(redis.url()), std::chrono::milliseconds(2000));
    const std::string notes[] = {
        "",
        "D:",
        "D:" + bob,
        "D:" + std::string(40, '1') + ":{}",
        "D:" + bob + ":" + std::string(70 * 1024, 'x'),
        "{not json",
        "[1,2]",
        R"({"t":"room","id":5,"seats":[{"code":7}]})",
        R"({"t":"close","id":"x","tell":"disconroom"})",
        R"({"t":"invite","to":"","from":""})",
        R"({"t":"kick"})",
        R"({"t":"nothing"})",
    };
    for (const std::string& note : notes)
        r.command({"PUBLISH", "velumi:node:two", note});
    a.send(R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"mg_trnd\",\"ti\":7}"})");
    const auto got = b.next();
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)["cmd"].asString(), "onmessage");
    EXPECT_EQ(inner(*got)["ti"].asInt(), 7);
}

} // namespace

namespace {

// A leaderboard of a hundred rows costs the relay's thread one Redis round trip for the rows
// and their names and one for the player's own standing; within a second the rows come from
// memory and only the standing is asked.
TEST_F(RelayClusterTest, ALeaderboardIsReadInOneRoundTripAndItsTopKeptASecond) {
    {
        RedisStore store(*RedisAddress::parse(redis.url()));
        for (int i = 0; i < 120; ++i) {
            const std::string code = std::to_string(200000000 + i);
            store.addPlayer({code, "P" + std::to_string(i), "s", "h"});
            store.submitScore("multiwin", code, i);
        }
    }
    LocalRelay one(node("one"));
    Client a(one.port()), b(one.port());
    a.registerAs("Ann");
    b.registerAs("Bob");
    // Round trips of the relay's thread: scripts, and the one-row lookups a board once took. (The
    // scripts' own calls run inside Redis; the liveness beat and presence may fall in the window.)
    auto calls = [&](const std::map<std::string, long>& before) {
        const auto after = commandCalls(redis.url());
        auto delta = [&](const char* cmd) {
            return (after.count(cmd) ? after.at(cmd) : 0) - (before.count(cmd) ? before.at(cmd) : 0);
        };
        return delta("eval") + delta("hmget");
    };
    const auto sent = std::chrono::steady_clock::now();
    auto before = commandCalls(redis.url());
    a.send(R"({"cmd":"getleaderboard","board":"multiwin"})");
    const auto board = a.waitFor("leaderboard");
    ASSERT_TRUE(board);
    ASSERT_EQ((*board)["top"].size(), 100u);
    EXPECT_EQ((*board)["top"][0]["name"].asString(), "P119");
    EXPECT_EQ((*board)["top"][0]["score"].asInt(), 119);
    // One script for the rows and their names and one for the player's standing, where a board
    // once took a lookup a row; a liveness beat may fall in the window.
    EXPECT_LE(calls(before), 3);
    // A new leader written straight into Redis is not seen within the second: the rows come from
    // memory. (A run so slow that the second has passed cannot tell, and checks nothing more.)
    {
        RedisStore store(*RedisAddress::parse(redis.url()));
        store.addPlayer({"299999999", "Newcomer", "s", "h"});
        store.submitScore("multiwin", "299999999", 500);
    }
    b.send(R"({"cmd":"getleaderboard","board":"multiwin"})");
    const auto again = b.waitFor("leaderboard");
    ASSERT_TRUE(again);
    if (std::chrono::steady_clock::now() - sent < RelayService::kBoardCacheLife) {
        EXPECT_EQ((*again)["top"][0]["name"].asString(), "P119")
            << "the top rows come from memory within the second";
    }
}

} // namespace
