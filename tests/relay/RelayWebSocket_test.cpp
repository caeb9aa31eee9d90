// Browsers reach the relay over WebSocket on a port of their own: the same sign-in, rooms and
// limits as the line protocol over TCP, and hostile frames close only their own connection.
#include "RelayHarness.h"
#include "relay/WebSocketFrames.h"
#include "util/JsonText.h"

#include <gtest/gtest.h>

using namespace relaytest;

namespace {

RelayConfig wsConfig() {
    RelayConfig config = testConfig();
    config.wsPort = 0;
    return config;
}

uint16_t wsPortOf(LocalRelay& relay) {
    uint16_t port = 0;
    relay.run([&](RelayServer& server) { port = server.wsPort(); });
    return port;
}

TEST(RelayWebSocket, ABrowserAndADesktopPlayerMeetAndTheirMessagesCrossInOrder) {
    LocalRelay relay(wsConfig());
    Client browser(wsPortOf(relay), WebSocket{"http://127.0.0.1:8080"});
    ASSERT_NE(browser.handshakeStatus().find(" 101 "), std::string::npos) << browser.handshakeStatus();
    Client desktop(relay.port());
    const Json::Value hb = browser.registerAs("Web");
    ASSERT_EQ(hb["cmd"].asString(), "signedin");
    desktop.registerAs("Desk");

    browser.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(browser.waitFor("queued"));
    desktop.send(R"({"cmd":"quickmatch"})");
    // The room opens with the players' records and the opponent's data, as over TCP.
    ASSERT_TRUE(browser.waitFor("onmessage"));
    ASSERT_TRUE(desktop.waitFor("onmessage"));
    for (int i = 1; i <= 40; ++i) {
        Json::Value turn;
        turn["cmd"] = "mg_trnd";
        turn["ki"] = 0;
        turn["ti"] = i;
        turn["sc"] = 2 * i;
        Json::Value m;
        m["cmd"] = "sndmsg";
        m["rmsg"] = JsonText::write(turn);
        (i % 2 ? desktop : browser).send(m);
        const auto got = (i % 2 ? browser : desktop).next();
        ASSERT_TRUE(got) << i;
        ASSERT_EQ((*got)["cmd"].asString(), "onmessage");
        EXPECT_EQ(inner(*got)["ti"].asInt(), i);
    }

    // The browser's player code and secret sign in again, over TCP as well.
    Client again(relay.port());
    EXPECT_EQ(again.loginAs(hb["code"].asString(), hb["secret"].asString(), "dev2")["cmd"].asString(),
              "signedin");
}

TEST(RelayWebSocket, PingsAreAnsweredAndACloseIsReturned) {
    LocalRelay relay(wsConfig());
    Client browser(wsPortOf(relay), WebSocket{});
    browser.registerAs("Web");
    browser.sendBytes(ws::clientFrame(ws::Opcode::Ping, "are you there", 7));
    browser.sendBytes(ws::clientFrame(ws::Opcode::Close, std::string("\x03\xe8", 2), 7));
    EXPECT_TRUE(browser.closedWithin(2s));
    EXPECT_EQ(browser.pongs(), 1);
    EXPECT_EQ(browser.closeCode(), ws::kCloseNormal);
}

TEST(RelayWebSocket, HostileClientsCloseOnlyTheirOwnConnection) {
    RelayConfig config = wsConfig();
    config.allowOrigins = {"https://play.velumi.test"};
    config.limits.heartbeat = std::chrono::milliseconds(100);
    config.limits.signInTimeout = std::chrono::milliseconds(400);
    LocalRelay relay(config);
    const uint16_t port = wsPortOf(relay);
    Client bystander(port, WebSocket{"https://play.velumi.test"});
    ASSERT_EQ(bystander.registerAs("Cal")["cmd"].asString(), "signedin");

    struct Case {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"unmasked frame", ws::serverFrame(ws::Opcode::Text, R"({"cmd":"ping"})"), ws::kCloseProtocolError},
        {"binary frame", ws::clientFrame(ws::Opcode::Binary, "x", 1), ws::kCloseUnsupportedData},
        {"oversized frame", ws::clientFrame(ws::Opcode::Text, std::string(70 * 1024, 'x'), 1),
         ws::kCloseTooBig},
        {"invalid text", ws::clientFrame(ws::Opcode::Text, "\xff", 1), ws::kCloseInvalidText},
    };
    for (const auto& c : cases) {
        Client hostile(port, WebSocket{"https://play.velumi.test"});
        ASSERT_NE(hostile.handshakeStatus().find(" 101 "), std::string::npos) << c.name;
        hostile.sendBytes(c.bytes);
        EXPECT_TRUE(hostile.closedWithin(2s)) << c.name;
        EXPECT_EQ(hostile.closeCode(), c.code) << c.name;
    }

    Client foreign(port, WebSocket{"https://elsewhere.test"});
    EXPECT_NE(foreign.handshakeStatus().find(" 403 "), std::string::npos) << foreign.handshakeStatus();

    // A socket that never finishes its upgrade request is dropped by the sign-in deadline.
    Client slow(port);
    slow.sendBytes("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    EXPECT_TRUE(slow.closedWithin(3s));

    // A flood meets the same rate limit as over TCP.
    Client flood(port, WebSocket{});
    flood.registerAs("Flo");
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += R"({"cmd":"pong"})"
                 "\n";
    flood.sendRaw(lines);
    EXPECT_TRUE(flood.waitFor("error", 3s));
    EXPECT_TRUE(flood.closedWithin(3s));

    bystander.send(R"({"cmd":"quickmatch"})");
    EXPECT_TRUE(bystander.waitFor("queued")) << "the others' connection is untouched";
}

} // namespace
