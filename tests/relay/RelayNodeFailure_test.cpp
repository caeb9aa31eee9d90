// Relay processes on one Redis that die the hard way: a node killed with SIGKILL mid-match, and
// Redis itself killed under two nodes. Real velumi-relay processes and a real redis-server, all
// on 127.0.0.1; every wait is bounded.
#include "RelayHarness.h"
#include "relay/RelayJson.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace relaytest;

namespace {

// velumi-relay with its log on a pipe; the port comes from its start line.
class Node {
public:
    Node(const std::string& redisUrl, const std::string& name) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        std::vector<std::string> args = {VELUMI_RELAY_EXE, "--port", "0", "--redis",
                                         redisUrl,         "--node", name};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, VELUMI_RELAY_EXE, &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_log = fds[0];
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (m_port == 0 && std::chrono::steady_clock::now() < deadline && readLog(100ms)) {
            const size_t at = m_text.find(" port=");
            if (at != std::string::npos) m_port = static_cast<uint16_t>(std::stoi(m_text.substr(at + 6)));
        }
    }
    ~Node() {
        if (m_pid > 0 && !m_exited) kill();
        if (m_log >= 0) ::close(m_log);
    }
    uint16_t port() const { return m_port; }
    void kill() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_exited = true;
    }
    // The exit status once the process ends within `limit`; -1 when it does not.
    int exitWithin(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                while (readLog(50ms)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            readLog(20ms);
        }
        return -1;
    }
    // What it has logged so far.
    const std::string& log() {
        while (m_log >= 0 && readLog(0ms)) {
        }
        return m_text;
    }

private:
    bool readLog(std::chrono::milliseconds wait) {
        pollfd p{m_log, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0)
            return wait.count() > 0 && m_pid > 0 && !m_exited;
        char buf[4096];
        const ssize_t n = ::read(m_log, buf, sizeof buf);
        if (n <= 0) return false;
        m_text.append(buf, static_cast<size_t>(n));
        return true;
    }
    pid_t m_pid = -1;
    int m_log = -1;
    uint16_t m_port = 0;
    bool m_exited = false;
    std::string m_text;
};

std::string setdatacom(const std::optional<Json::Value>& line) {
    return line ? inner(*line)["setdatacom"].asString() : "(nothing)";
}

// Quick match of a (who queues first) and b; both have heard who the opponent is.
void match(Client& a, Client& b) {
    a.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(a.waitFor("queued"));
    b.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(a.waitFor("onmessage"));
    ASSERT_TRUE(b.waitFor("onmessage"));
}

class RelayNodeFailure : public ::testing::Test {
protected:
    void SetUp() override {
        if (!redis.running()) GTEST_FAIL() << "redis-server did not start (scripts/setup installs it)";
    }
    LocalRedis redis;
};

TEST_F(RelayNodeFailure, ANodeKilledMidMatchEndsItsRoomsInvitationsAndQueueOnTheOtherNode) {
    Node one(redis.url(), "one"), two(redis.url(), "two");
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

// Redis gone (killed) or hung (stopped): every node logs it, ends its rooms for the players it
// has, says goodbye and exits with status 1, instead of hanging on or crashing.
TEST_F(RelayNodeFailure, RedisKilledOrHungUnderTwoNodesEndsTheirRoomsAndBothExitWithAnError) {
    struct Case {
        const char* name;
        void (LocalRedis::*fault)();
        const char* logged;
    };
    for (const Case& k : {Case{"killed", &LocalRedis::kill, "error: Redis link lost"},
                          Case{"hung", &LocalRedis::freeze, "error: Redis: "}}) {
        SCOPED_TRACE(k.name);
        LocalRedis server;
        ASSERT_TRUE(server.running());
        Node one(server.url(), "one"), two(server.url(), "two");
        ASSERT_NE(one.port(), 0) << one.log();
        ASSERT_NE(two.port(), 0) << two.log();
        Client a(one.port()), b(two.port());
        a.registerAs("Ann");
        b.registerAs("Bob");
        ASSERT_NO_FATAL_FAILURE(match(a, b));

        (server.*k.fault)();
        for (Client* c : {&a, &b}) {
            EXPECT_EQ(setdatacom(c->waitFor("onsetdata", 8s)), "disconroom");
            EXPECT_TRUE(c->waitFor("bye"));
            EXPECT_TRUE(c->closedWithin(3s));
        }
        for (Node* n : {&one, &two}) {
            EXPECT_EQ(n->exitWithin(8s), 1) << n->log();
            EXPECT_NE(n->log().find(k.logged), std::string::npos) << n->log();
        }
    }
}

} // namespace
