// Relay processes on one Redis that die the hard way: a node killed with SIGKILL mid-match, and
// Redis itself killed under two nodes. Real velumi-relay processes and a real redis-server, all
// on 127.0.0.1; every wait is bounded.
#include "RelayHarness.h"
#include "RelayProcess.h"
#include "util/JsonText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace relaytest;

namespace {

// A relay node on the shared Redis.
RelayProcess node(const std::string& redisUrl, const std::string& name) {
    return RelayProcess({"--port", "0", "--redis", redisUrl, "--redis-volatile", "--node", name});
}

std::string setdatacom(const std::optional<Json::Value>& line) {
    return line ? inner(*line)["setdatacom"].asString() : "(nothing)";
}

class RelayNodeFailure : public ::testing::Test {
protected:
    void SetUp() override {
        if (!redis.running()) GTEST_FAIL() << "redis-server did not start (scripts/setup installs it)";
    }
    LocalRedis redis;
};

TEST_F(RelayNodeFailure, ANodeKilledMidMatchEndsItsRoomsInvitationsAndQueueOnTheOtherNode) {
    RelayProcess one = node(redis.url(), "one"), two = node(redis.url(), "two");
    ASSERT_NE(one.port(), 0) << one.log();
    ASSERT_NE(two.port(), 0) << two.log();
    Client a(one.port()), b(two.port());
    a.registerAs("Ann");
    b.registerAs("Bob");
    ASSERT_NO_FATAL_FAILURE(match(a, b));
    a.send(R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"mg_trnd\",\"ti\":1}"})");
    ASSERT_TRUE(b.waitFor("onmessage"));

    // Carl on the doomed node waits in the queue; Eve there has invited Fay on the other one.
    Client carl(one.port()), eve(one.port()), fay(two.port());
    carl.registerAs("Carl");
    eve.registerAs("Eve");
    const Json::Value hf = fay.registerAs("Fay");
    carl.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(carl.waitFor("queued"));
    Json::Value inv;
    inv["cmd"] = "invite";
    inv["code"] = hf["code"];
    eve.send(inv);
    ASSERT_TRUE(fay.waitFor("googleinviteed"));

    const auto killed = std::chrono::steady_clock::now();
    one.kill();
    const auto event = b.waitFor("onsetdata", 10s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    ASSERT_EQ(setdatacom(event), "disconroom") << two.log();
    std::printf("the other node noticed the kill after %.1f s\n", seconds);

    b.send(R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"ping\"}"})");
    EXPECT_EQ(b.waitFor("error")->get("reason", "").asString(), "not in a room");
    fay.send(R"({"cmd":"accept"})");
    EXPECT_EQ(fay.waitFor("invite_failed")->get("reason", "").asString(), "no invitation");
    // Carl is no longer waiting: the next player to ask waits too instead of meeting nobody.
    Client dan(two.port());
    dan.registerAs("Dan");
    dan.send(R"({"cmd":"quickmatch"})");
    const auto answer = dan.next();
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["cmd"].asString(), "queued");
    // And the players of the surviving node still meet.
    b.send(R"({"cmd":"quickmatch"})");
    EXPECT_TRUE(b.waitFor("onmessage"));
    EXPECT_NE(two.log().find("node one is gone"), std::string::npos) << two.log();
}

// A message to a player whose node has just died reaches nobody: the sender is told the room is
// gone at once, not when the dead node's liveness runs out two to four seconds later.
TEST_F(RelayNodeFailure, AMessageToAJustKilledNodeEndsTheRoomAtOnce) {
    RelayProcess one = node(redis.url(), "one"), two = node(redis.url(), "two");
    ASSERT_NE(one.port(), 0);
    ASSERT_NE(two.port(), 0);
    Client a(one.port()), b(two.port());
    a.registerAs("Ann");
    b.registerAs("Bob");
    ASSERT_NO_FATAL_FAILURE(match(a, b));
    two.kill();
    const auto sent = std::chrono::steady_clock::now();
    a.send(R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"mg_trnd\",\"ti\":1}"})");
    const auto event = a.waitFor("onsetdata", 1500ms);
    ASSERT_EQ(setdatacom(event), "disconroom") << one.log();
    std::printf("the sender heard the room was gone after %.2f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
}

// Redis gone (killed) or hung (stopped): every node logs it, ends its rooms for the players it
// has and refuses sign-ins with "service unavailable", but keeps running; once Redis is back,
// both nodes serve again and their players meet as before.
TEST_F(RelayNodeFailure, RedisGoneOrHungUnderTwoNodesEndsTheirRoomsAndTheyServeAgainWhenItIsBack) {
    struct Case {
        const char* name;
        void (LocalRedis::*fault)();
        const char* logged;
    };
    for (const Case& k : {Case{"killed", &LocalRedis::kill, "error: Redis link lost"},
                          Case{"hung", &LocalRedis::freeze, "error: Redis: "}}) {
        SCOPED_TRACE(k.name);
        LocalRedis server(true); // it keeps its players across the kill
        ASSERT_TRUE(server.running());
        RelayProcess one = node(server.url(), "one"), two = node(server.url(), "two");
        ASSERT_NE(one.port(), 0) << one.log();
        ASSERT_NE(two.port(), 0) << two.log();
        Client a(one.port()), b(two.port());
        const Json::Value ann = a.registerAs("Ann");
        const Json::Value bob = b.registerAs("Bob");
        ASSERT_NO_FATAL_FAILURE(match(a, b));

        (server.*k.fault)();
        for (Client* c : {&a, &b}) {
            EXPECT_EQ(setdatacom(c->waitFor("onsetdata", 8s)), "disconroom");
            const auto refused = c->waitFor("error", 3s);
            ASSERT_TRUE(refused);
            EXPECT_EQ((*refused)["reason"].asString(), "service unavailable");
            EXPECT_TRUE(c->closedWithin(3s));
        }
        for (RelayProcess* n : {&one, &two}) {
            Client late(n->port());
            late.send(R"({"cmd":"login","code":")" + ann["code"].asString() + R"(","secret":")" +
                      ann["secret"].asString() + R"(","device":"dev1"})");
            const auto answer = late.next(3s);
            ASSERT_TRUE(answer) << n->log();
            EXPECT_EQ((*answer)["reason"].asString(), "service unavailable");
            EXPECT_EQ(n->exitWithin(0ms), -1) << "the node keeps running";
            EXPECT_NE(n->log().find(k.logged), std::string::npos) << n->log();
        }

        server.revive();
        auto signInAgain = [](RelayProcess& n, const Json::Value& who, std::unique_ptr<Client>& out) {
            for (const auto deadline = std::chrono::steady_clock::now() + 8s;
                 std::chrono::steady_clock::now() < deadline;) {
                out = std::make_unique<Client>(n.port());
                out->send(R"({"cmd":"login","code":")" + who["code"].asString() + R"(","secret":")" +
                          who["secret"].asString() + R"(","device":"dev1"})");
                const auto answer = out->next(2s);
                if (answer && (*answer)["cmd"].asString() == "signedin") return true;
            }
            return false;
        };
        std::unique_ptr<Client> a2, b2;
        ASSERT_TRUE(signInAgain(one, ann, a2)) << one.log();
        ASSERT_TRUE(signInAgain(two, bob, b2)) << two.log();
        ASSERT_NO_FATAL_FAILURE(match(*a2, *b2));
        EXPECT_NE(one.log().find("Redis is back"), std::string::npos) << one.log();
    }
}

} // namespace

namespace {

// Players live only in Redis: a relay on a Redis that keeps no append-only file would lose all
// of them at its next restart, so it does not start there unless told the Redis is a throwaway.
TEST(RelayRedisPersistence, ARelayRefusesARedisThatForgetsItsWritesUnlessToldItIsThrowaway) {
    LocalRedis volatileRedis, keeping(true);
    if (!volatileRedis.running() || !keeping.running())
        GTEST_FAIL() << "redis-server did not start (scripts/setup installs it)";
    RelayProcess refused({"--port", "0", "--redis", volatileRedis.url()});
    EXPECT_EQ(refused.exitWithin(5s), 1);
    EXPECT_NE(refused.log().find("append-only"), std::string::npos) << refused.log();

    RelayProcess throwaway({"--port", "0", "--redis", volatileRedis.url(), "--redis-volatile"});
    EXPECT_NE(throwaway.port(), 0) << throwaway.log();
    RelayProcess kept({"--port", "0", "--redis", keeping.url()});
    ASSERT_NE(kept.port(), 0) << kept.log();
    Client c(kept.port());
    EXPECT_EQ(c.registerAs("Ann")["cmd"].asString(), "signedin");
}

} // namespace
