// The game's network client against a real relay on 127.0.0.1: the host texts the game gets.
#include "RelayHarness.h"
#include "engine/platform/SettingsStore.h"
#include "host/RelayGameService.h"
#include "util/JsonText.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace relaytest;

namespace {

// Collects the host texts a client delivers, from its connection thread.
class Inbox {
public:
    // A text that is not JSON fails the test and is not stored, because a failed ASSERT returns
    // from the function.
    void operator()(const std::string& text) {
        Json::Value v;
        ASSERT_TRUE(JsonText::parse(text, v)) << text;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.push_back(v);
        m_cv.notify_all();
    }
    // The next host text named `cmd` (and, for room events, with this "setdatacom"), skipping
    // others; null when none comes in time.
    Json::Value waitFor(const std::string& cmd, const std::string& event = "",
                        std::chrono::milliseconds limit = 3s) {
        // The lock is held while texts are scanned and released only inside the wait, so the
        // connection thread can add texts then.
        std::unique_lock<std::mutex> lock(m_mutex);
        // One fixed deadline for the whole call: texts that are skipped do not extend it.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true) {
            while (m_read < m_texts.size()) {
                // The read position only moves forward, so a skipped text is gone for later calls.
                // Waits must follow the order of arrival: asking for "setopp" first would pass
                // over an earlier "setmy".
                const Json::Value v = m_texts[m_read++];
                if (v["cmd"].asString() != cmd) continue;
                if (!event.empty()) {
                    Json::Value inner;
                    JsonText::parse(v["rmsg"].asString(), inner);
                    // The event name may be in either field of the inner message: "setmy" is a
                    // "setdatacom", while "sendmydata" is a "cmd".
                    if (inner["setdatacom"].asString() != event && inner["cmd"].asString() != event) continue;
                }
                return v;
            }
            // On a timeout with texts still unread the loop scans once more, so one that arrives
            // just at the deadline is not lost.
            if (m_cv.wait_until(lock, deadline) == std::cv_status::timeout && m_read >= m_texts.size())
                return Json::Value();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Json::Value> m_texts;
    // Index of the first text not yet looked at; guarded by m_mutex like the list itself.
    size_t m_read = 0;
};

// One game's client together with the inbox that receives its host texts. The settings store is
// passed in by the test, so it can outlive the player and be handed to a later one.
struct Player {
    Player(uint16_t port, const std::string& name, engine::SettingsStore& store)
        : service({"127.0.0.1", port}, store, options(name)) {
        // The sink captures this object's address, so a Player must stay where it was built.
        service.setHostTextSink([this](const std::string& t) { inbox(t); });
    }
    static RelayGameService::Options options(const std::string& name) {
        RelayGameService::Options o;
        o.displayName = name;
        o.device = "dev-" + name;
        // Short waits between attempts, from 50 to 200 ms, leave room for several reconnects
        // within the 3 second limit of the helpers.
        o.firstBackoff = 50ms;
        o.maxBackoff = 200ms;
        return o;
    }
    void command(const std::string& cmd, const Json::Value& rmsg = Json::Value()) {
        Json::Value c;
        c["cmd"] = cmd;
        if (!rmsg.isNull()) c["rmsg"] = rmsg;
        service.handleCommand(c);
    }
    // Blocks until the answer comes. After a timeout the null value reads as an empty ret_code, so
    // the result is false.
    bool signIn() {
        command("googlelogin");
        return inbox.waitFor("googlelogin")["ret_code"].asString() == "0";
    }
    // Declared before the service so that it is destroyed after it: the service's sink writes into
    // this inbox.
    Inbox inbox;
    RelayGameService service;
};

// Polls every 5 ms from the test's thread. The condition is tried before the time is checked, so
// it runs at least once.
bool eventually(const std::function<bool()>& f, std::chrono::milliseconds limit = 3s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!f()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(RelayGameService, ReadsServerAddresses) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // Port 1 is the lowest accepted, and 0 and 70000 fall outside the range. An IPv6 host needs
    // brackets, because in "::1:9000" the port cannot be told from the address.
    for (const Case& c : std::vector<Case>{{"127.0.0.1:7781", true, "127.0.0.1", 7781},
                                           {"[::1]:9000", true, "::1", 9000},
                                           {"relay.local:1", true, "relay.local", 1},
                                           {"127.0.0.1", false, "", 0},
                                           {"127.0.0.1:0", false, "", 0},
                                           {"127.0.0.1:70000", false, "", 0},
                                           {"::1:9000", false, "", 0},
                                           {":9000", false, "", 0},
                                           {"host:12ab", false, "", 0}}) {
        const auto a = RelayGameService::Address::parse(c.text);
        EXPECT_EQ(a.has_value(), c.ok) << c.text;
        if (a && c.ok) {
            EXPECT_EQ(a->host, c.host);
            EXPECT_EQ(a->port, c.port);
        }
    }
}

TEST(RelayGameService, TwoGamesSignInMatchAndExchangeMessagesInOrder) {
    LocalRelay relay;
    engine::SettingsStore storeA(""), storeB("");
    Player a(relay.port(), "Ann", storeA), b(relay.port(), "Bob", storeB);
    ASSERT_TRUE(a.signIn());
    ASSERT_TRUE(b.signIn());
    const RelayGameService::Address server{"127.0.0.1", relay.port()};
    // Signing in saves the code and the secret in the settings under keys made from the server's
    // address.
    EXPECT_EQ(storeA.getText(RelayGameService::codeKey(server), ""), a.service.snapshot().code);
    EXPECT_EQ(storeA.getText(RelayGameService::secretKey(server), "").size(), 64u);

    a.service.quickMatch();
    // Ann must be in the queue before Bob asks, so that his request is the one that completes the
    // match.
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().waiting; }));
    b.service.quickMatch();
    for (Player* p : {&a, &b}) {
        // These three are read in the order they arrive, as the inbox never goes back.
        EXPECT_FALSE(p->inbox.waitFor("onsetdata", "setmy").isNull());
        EXPECT_FALSE(p->inbox.waitFor("onsetdata", "setopp").isNull());
        EXPECT_FALSE(p->inbox.waitFor("onmessage", "sendmydata").isNull());
    }
    a.command("gamestart");
    for (int i = 1; i <= 50; ++i)
        a.command("sndmsg", "{\"cmd\":\"mg_trnd\",\"ki\":0,\"ti\":" + std::to_string(i) + "}");
    for (int i = 1; i <= 50; ++i) {
        // Each wait takes the very next "onmessage", so a lost, repeated or swapped message shows
        // up as a wrong number at that step.
        const Json::Value got = b.inbox.waitFor("onmessage");
        Json::Value inner;
        ASSERT_TRUE(JsonText::parse(got["rmsg"].asString(), inner));
        EXPECT_EQ(inner["ti"].asInt(), i);
    }
    // The two sides hear different events: the one who leaves gets "myoutend", the one left behind
    // "oppout".
    b.command("leavematch");
    EXPECT_FALSE(b.inbox.waitFor("onsetdata", "myoutend").isNull());
    EXPECT_FALSE(a.inbox.waitFor("onsetdata", "oppout").isNull());
}

TEST(RelayGameService, KeepsItsCodeAcrossStartsAndItsRecordsWhileOffline) {
    LocalRelay relay;
    engine::SettingsStore store("");
    std::string code;
    {
        // The scope ends the first client before the second one starts on the same store, as
        // closing and reopening the game would.
        Player first(relay.port(), "Ann", store);
        ASSERT_TRUE(first.signIn());
        code = first.service.snapshot().code;
    }
    Player again(relay.port(), "Ann", store);
    Json::Value score;
    score["cmd"] = "changeleaderboard_multiwin";
    score["value"] = 6;
    again.service.handleCommand(score); // before sign-in: kept, sent once signed in
    ASSERT_TRUE(again.signIn());
    EXPECT_EQ(again.service.snapshot().code, code);
    again.command("googleleaderboard");
    // The answer arrives on another thread, so the snapshot is polled. The score of 6 shows that
    // the record given before sign-in was sent.
    ASSERT_TRUE(eventually([&] {
        const auto s = again.service.snapshot();
        return s.leaderboards.isMember("multiwin") && s.leaderboards["multiwin"]["score"].asInt() == 6;
    }));
}

TEST(RelayGameService, ALongSaveReachesTheSamePlayerOnAnotherMachine) {
    LocalRelay relay;
    engine::SettingsStore home(""), laptop("");
    std::string save = "{\"SVDT_SVIDX\":3";
    // Adds numbered keys until the text passes 150 KB, long enough that the client has to send it
    // in parts.
    for (int i = 0; save.size() < 150 * 1024; ++i)
        save += ",\"k" + std::to_string(i) + "\":\"" + std::string(30, 'y') + "\"";
    save += "}";
    const RelayGameService::Address server{"127.0.0.1", relay.port()};
    {
        Player first(relay.port(), "Ann", home);
        ASSERT_TRUE(first.signIn());
        Json::Value c;
        c["cmd"] = "changejavadata";
        c["value"] = save;
        first.service.handleCommand(c);
        first.command("googleleaderboard"); // answered only after the save's parts
        // Leaving this scope destroys the client, so the test first waits for the answer that
        // proves the save went out.
        ASSERT_TRUE(
            eventually([&] { return first.service.snapshot().leaderboards.isMember("singlescore"); }));
    }
    // The same player on another machine: the code and secret carried over by hand.
    laptop.setText(RelayGameService::codeKey(server), home.getText(RelayGameService::codeKey(server), ""));
    laptop.setText(RelayGameService::secretKey(server),
                   home.getText(RelayGameService::secretKey(server), ""));
    Player second(relay.port(), "Laptop", laptop);
    ASSERT_TRUE(second.signIn());
    // The save is not asked for: signing in with a known code is enough to have it delivered.
    const Json::Value event = second.inbox.waitFor("onsetdata", "checksavedata");
    ASSERT_FALSE(event.isNull());
    Json::Value inner;
    ASSERT_TRUE(JsonText::parse(event["rmsg"].asString(), inner));
    // Comparing the whole text shows that no part was lost or joined in the wrong order.
    EXPECT_EQ(inner["value"].asString(), save);
}

TEST(RelayGameService, AnInvitationByCodeIsAnsweredThroughTheGame) {
    LocalRelay relay;
    engine::SettingsStore storeA(""), storeB("");
    Player a(relay.port(), "Ann", storeA), b(relay.port(), "Bob", storeB);
    ASSERT_TRUE(a.signIn());
    ASSERT_TRUE(b.signIn());
    a.service.invite(b.service.snapshot().code);
    EXPECT_FALSE(b.inbox.waitFor("googleinviteed").isNull());
    // The inviter's name is read from the snapshot, which is polled because it may change on
    // another thread.
    ASSERT_TRUE(eventually([&] { return b.service.snapshot().inviterName == "Ann"; }));
    b.command("googleinviteedok");
    EXPECT_FALSE(b.inbox.waitFor("onsetdata", "setmy").isNull());
    // Accepting starts the match for both sides, so the inviter gets "setmy" too without sending
    // anything more.
    EXPECT_FALSE(a.inbox.waitFor("onsetdata", "setmy").isNull());
}

TEST(RelayGameService, WithoutARelayTheSignInFailsAndAReturningRelayIsFoundAgain) {
    uint16_t port = 0;
    {
        LocalRelay probe; // a port that is free once this relay is gone
        port = probe.port();
    }
    engine::SettingsStore storeA(""), storeB("");
    Player a(port, "Ann", storeA);
    // The command is sent directly because signIn() would return false both for a refusal and for
    // no answer at all; here the answer "1" must really arrive.
    a.command("googlelogin");
    EXPECT_EQ(a.inbox.waitFor("googlelogin")["ret_code"].asString(), "1");

    RelayConfig config = testConfig();
    // The same port as before, since the client goes on trying the address it was given.
    config.port = port;
    auto relay = std::make_unique<LocalRelay>(config);
    // No second "googlelogin" is sent: the client signs in by its own retries.
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().signedIn; })) << "back-off reconnects";
    Player b(port, "Bob", storeB);
    ASSERT_TRUE(b.signIn());
    a.service.quickMatch();
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().waiting; }));
    b.service.quickMatch();
    // Ann has to be in a room before the relay stops, or there would be no room whose loss she
    // could be told of.
    ASSERT_FALSE(a.inbox.waitFor("onsetdata", "setmy").isNull());
    // The relay stops mid-match: the game hears the room is gone, then the client comes back
    // on a new relay (which does not know the player and so registers it afresh).
    relay.reset();
    EXPECT_FALSE(a.inbox.waitFor("onsetdata", "disconroom").isNull());
    relay = std::make_unique<LocalRelay>(config);
    // Again nothing is asked of the client. It notices the lost connection, retries and signs in
    // on the new relay.
    EXPECT_TRUE(eventually([&] { return a.service.snapshot().signedIn; }));
}

} // namespace
