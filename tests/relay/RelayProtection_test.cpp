// What the relay does with clients that misbehave or fall behind.
#include "RelayHarness.h"
#include "util/JsonText.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

using namespace relaytest;

namespace {

// Each input gets a connection of its own, because the expected result is a close. The two long
// cases test different things: one is a complete line of about 70 KiB, the other 65 KiB with no
// newline at all, so the limit has to hold for bytes still waiting for the end of their line.
TEST(RelayProtection, GarbageAndOverLongLinesCloseTheConnection) {
    LocalRelay relay;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not json", "hello there\n"},
        {"an array", "[1,2,3]\n"},
        {"a number cmd", "{\"cmd\":7}\n"},
        {"two objects on a line", "{\"cmd\":\"ping\"}{\"cmd\":\"ping\"}\n"},
        {"deep nesting", std::string(5000, '[') + "\n"},
        {"a line over 64 KiB", "{\"cmd\":\"register\",\"name\":\"" + std::string(70 * 1024, 'a') + "\"}\n"},
        {"64 KiB without a newline", std::string(65 * 1024, ' ')},
    };
    for (const auto& [name, bytes] : cases) {
        Client c(relay.port());
        c.sendRaw(bytes);
        EXPECT_TRUE(c.closedWithin(2s)) << name;
    }
    // The relay still serves everyone else.
    Client ok(relay.port());
    EXPECT_EQ(ok.registerAs("Ann")["cmd"].asString(), "signedin");
}

// The flood is 400 pings in one write. After a burst of 100, the other 300 would need six seconds
// at 50 per second, far longer than the relay takes to receive them, so the limit is bound to be
// hit.
TEST(RelayProtection, AFloodOfMessagesIsCutOffByTheRateLimit) {
    RelayConfig config = testConfig();
    config.limits.ratePerSecond = 50;
    config.limits.burst = 100;
    LocalRelay relay(config);
    Client c(relay.port());
    c.registerAs("Ann");
    std::string flood;
    for (int i = 0; i < 400; ++i)
        flood += "{\"cmd\":\"ping\"}\n";
    c.sendRaw(flood);
    // Pings let through before the cut are answered first, so waitFor has to pass over their pongs
    // to reach the error.
    const auto cut = c.waitFor("error");
    ASSERT_TRUE(cut);
    EXPECT_EQ((*cut)["reason"].asString(), "rate");
    EXPECT_TRUE(c.closedWithin(2s));
}

TEST(RelayProtection, AReaderThatFallsBehindIsDroppedWhileItsOpponentGoesOn) {
    RelayConfig config = testConfig();
    config.limits.outputCap = 64 * 1024;
    // The rate limits are raised far above what the loop below sends, so that the sender is not
    // cut off for flooding before the slow side reaches its output cap.
    config.limits.ratePerSecond = 100000;
    config.limits.burst = 100000;
    LocalRelay relay(config);
    Client sender(relay.port()), slow(relay.port());
    sender.registerAs("Ann");
    slow.registerAs("Bob");
    // The slow side never reads again.
    sender.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(sender.waitFor("queued"));
    slow.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(sender.waitFor("onmessage")); // sendmydata: the room is open
    const std::string payload = std::string(2000, 'x');
    const std::string line =
        R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"pad\",\"p\":\")" + payload + R"(\"}"})" + std::string("\n");
    std::optional<Json::Value> gone;
    // Each round sends 50 lines of about 2 KB, some 100 KB, and 200 rounds make about 20 MB. That
    // much is allowed for because the socket buffers towards the slow side fill up before the
    // relay's own 64 KiB cap comes into play. The short next() paces the rounds and picks up the
    // end event; the room's opening lines were read above, so it is the next line due.
    for (int round = 0; round < 200 && !gone; ++round) {
        std::string burst;
        for (int i = 0; i < 50; ++i)
            burst += line;
        sender.sendRaw(burst);
        gone = sender.next(5ms);
    }
    ASSERT_TRUE(gone) << "the slow reader was never dropped";
    EXPECT_EQ((*gone)["cmd"].asString(), "onsetdata");
    EXPECT_EQ(inner(*gone)["setdatacom"].asString(), "disconroom");
    // Dropping the slow side ends the room but not the sender's connection.
    sender.send(R"({"cmd":"ping"})");
    EXPECT_TRUE(sender.waitFor("pong"));
}

TEST(RelayProtection, ASilentPeerIsNoticedAndClosed) {
    RelayConfig config = testConfig();
    config.limits.heartbeat = 100ms;
    config.limits.idleTimeout = 300ms;
    config.limits.signInTimeout = 300ms;
    LocalRelay relay(config);
    Client quiet(relay.port()); // never signs in
    Client silent(relay.port());
    silent.registerAs("Ann");
    // Pings arrive, but the client never answers.
    EXPECT_TRUE(silent.line(1s).has_value());
    // This client has signed in, so the idle time-out is the one that applies to it; the client
    // that never registered also has the sign-in time-out running.
    EXPECT_TRUE(silent.closedWithin(2s));
    EXPECT_TRUE(quiet.closedWithin(2s));
    // One that answers stays.
    Client alive(relay.port());
    alive.registerAs("Bob");
    // 800 ms is more than twice the idle time-out of 300 ms, so the connection outlasts it only if
    // the answers count as activity.
    const auto until = std::chrono::steady_clock::now() + 800ms;
    while (std::chrono::steady_clock::now() < until) {
        // No line within 100 ms is normal while the connection is up; the loop gives up only when
        // it is also closed.
        if (!alive.line(100ms) && !alive.connected()) break;
        alive.send(R"({"cmd":"pong"})");
    }
    alive.send(R"({"cmd":"ping"})");
    EXPECT_TRUE(alive.waitFor("pong", 1s));
}

TEST(RelayProtection, ConnectionsOverTheLimitAreTurnedAway) {
    RelayConfig config = testConfig();
    config.maxConnections = 3;
    LocalRelay relay(config);
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Client>(relay.port()));
        held.back()->registerAs("P" + std::to_string(i));
    }
    Client extra(relay.port());
    // The refusal comes unasked: this client has sent nothing yet.
    const auto full = extra.next();
    ASSERT_TRUE(full);
    EXPECT_EQ((*full)["reason"].asString(), "full");
    EXPECT_TRUE(extra.closedWithin(2s));
    held.pop_back();
    // The freed place is taken once the relay has seen the close.
    bool admitted = false;
    // The relay learns of the close in its own time, so early attempts may still be refused. Each
    // refused client is destroyed at the end of its turn and holds no place against the next.
    for (int attempt = 0; attempt < 50 && !admitted; ++attempt) {
        Client again(relay.port());
        admitted = again.registerAs("Q")["cmd"].asString() == "signedin";
    }
    EXPECT_TRUE(admitted);
}

TEST(RelayProtection, AReconnectStormOfAThousandClientsIsServed) {
    RelayConfig config = testConfig();
    config.limits.ratePerSecond = 100;
    // The storm comes from a thousand machines, which one loopback address stands for here.
    config.service.pendingPerAddress = 0;
    config.service.registrationsPerMinute = 1000;
    config.service.registrationBurst = 1000;
    LocalRelay relay(config);
    Client first(relay.port());
    const Json::Value hello = first.registerAs("Ann");
    first.close();
    constexpr int kClients = 1000;
    std::vector<std::unique_ptr<Client>> storm;
    storm.reserve(kClients);
    Json::Value login;
    login["cmd"] = "login";
    login["code"] = hello["code"];
    login["secret"] = hello["secret"];
    // Everyone reconnects at once; most are the same player coming back, which replaces the
    // previous connection, and a bad secret among them changes nothing.
    for (int i = 0; i < kClients; ++i) {
        storm.push_back(std::make_unique<Client>(relay.port()));
        ASSERT_TRUE(storm.back()->connected()) << i;
        if (i % 10 == 0)
            storm.back()->send(R"({"cmd":"register","name":"S"})");
        else
            storm.back()->send(login);
    }
    int signedIn = 0;
    for (auto& c : storm) {
        const auto reply = c->next(5s);
        if (reply && (*reply)["cmd"].asString() == "signedin") ++signedIn;
    }
    EXPECT_EQ(signedIn, kClients);
    storm.back()->send(R"({"cmd":"ping"})");
    EXPECT_TRUE(storm.back()->waitFor("pong", 5s));
}

} // namespace

namespace {

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (extra == 9 || i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// One address cannot fill the relay: it registers a burst of players and then no more for a
// while, and holds only so many connections that have not signed in.
TEST(RelayProtection, OneAddressRegistersABurstAndHoldsFewConnectionsNotSignedIn) {
    RelayConfig config = testConfig();
    config.service.pendingPerAddress = 8;
    LocalRelay relay(config);
    int registered = 0, refused = 0;
    for (int i = 0; i < 30; ++i) {
        Client c(relay.port());
        c.send(R"({"cmd":"register","name":"P","device":"d"})");
        const Json::Value answer = c.next().value_or(Json::Value());
        if (answer["cmd"].asString() == "signedin") ++registered;
        if (answer["reason"].asString() == "too many registrations") ++refused;
    }
    EXPECT_EQ(registered, static_cast<int>(RelayService::Options{}.registrationBurst));
    EXPECT_EQ(registered + refused, 30);

    std::vector<std::unique_ptr<Client>> waiting;
    for (int i = 0; i < 8; ++i)
        waiting.push_back(std::make_unique<Client>(relay.port()));
    waiting.front()->send(R"({"cmd":"ping"})"); // the eighth is surely counted by now
    Client ninth(relay.port());
    EXPECT_TRUE(ninth.closedWithin(2s)) << "a ninth connection not signed in is refused";
    waiting.pop_back();
    // Room again once the relay has seen that one go.
    bool admitted = false;
    for (const auto deadline = std::chrono::steady_clock::now() + 3s;
         !admitted && std::chrono::steady_clock::now() < deadline;) {
        Client again(relay.port());
        admitted = !again.closedWithin(200ms);
    }
    EXPECT_TRUE(admitted);
}

// Before sign-in a line is a few hundred bytes: a longer one, finished or not, closes the
// connection; once signed in, messages may be as long as the relay allows.
TEST(RelayProtection, LongLinesBeforeSignInAreRefused) {
    LocalRelay relay;
    for (const std::string& bytes :
         {std::string(5000, ' '), "{\"cmd\":\"ping\",\"pad\":\"" + std::string(5000, 'x') + "\"}\n"}) {
        Client c(relay.port());
        c.sendRaw(bytes);
        EXPECT_TRUE(c.closedWithin(2s)) << bytes.size();
    }
    Client a(relay.port());
    a.registerAs("Ann");
    a.send("{\"cmd\":\"ping\",\"pad\":\"" + std::string(20000, 'x') + "\"}");
    EXPECT_TRUE(a.waitFor("pong"));
}

// A client that trickles a byte now and then without ever finishing a line, or answering a
// ping, is closed like a silent one.
TEST(RelayProtection, AByteNowAndThenDoesNotKeepAConnectionOpen) {
    RelayConfig config = testConfig();
    config.limits.heartbeat = 100ms;
    config.limits.idleTimeout = 250ms;
    LocalRelay relay(config);
    Client a(relay.port());
    a.registerAs("Ann");
    bool closed = false;
    for (int i = 0; i < 40 && !closed; ++i) {
        a.sendRaw(" ");
        closed = a.closedWithin(50ms);
    }
    EXPECT_TRUE(closed);
}

// A client's own bytes put back in an error line are valid UTF-8, so the line stays valid JSON.
TEST(RelayProtection, ErrorLinesCarryOnlyValidUtf8) {
    LocalRelay relay;
    Client c(relay.port());
    c.sendRaw("{\"cmd\":\"\xff\xfe\xc3\"}\n");
    const auto line = c.line();
    ASSERT_TRUE(line);
    EXPECT_TRUE(validUtf8(*line)) << *line;
    Json::Value v;
    EXPECT_TRUE(JsonText::parse(*line, v)) << *line;
}

} // namespace
