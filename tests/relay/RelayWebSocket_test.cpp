// Browsers reach the relay over WebSocket on a port of their own: the same sign-in, rooms and
// limits as the line protocol over TCP, and hostile frames close only their own connection.
#include "RelayHarness.h"
#include "RelayProcess.h"
#include "TestCertificate.h"
#include "relay/WebSocketFrames.h"
#include "relay/WebSocketHandshake.h"
#include "support/TempDir.h"

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/ssl.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

#include <gtest/gtest.h>

using namespace relaytest;

namespace {

// Port 0 leaves the choice of a free port to the system, so a test never collides with a port in
// use. The real number is known only once the relay runs, which is why the tests ask wsPortOf for
// it.
RelayConfig wsConfig() {
    RelayConfig config = testConfig();
    config.wsPort = 0;
    return config;
}

// The lambda writes to a local variable that is returned right after, so this relies on run()
// having finished the callback before it comes back.
uint16_t wsPortOf(LocalRelay& relay) {
    uint16_t port = 0;
    relay.run([&](RelayServer& server) { port = server.wsPort(); });
    return port;
}

TEST(RelayWebSocket, ABrowserAndADesktopPlayerMeetAndTheirMessagesCrossInOrder) {
    LocalRelay relay(wsConfig());
    Client browser(wsPortOf(relay), WebSocket{"http://127.0.0.1:8080"});
    // The spaces around 101 make it match the status code itself, not digits inside some other
    // part of the reply.
    ASSERT_NE(browser.handshakeStatus().find(" 101 "), std::string::npos) << browser.handshakeStatus();
    Client desktop(relay.port());
    const Json::Value hb = browser.registerAs("Web");
    ASSERT_EQ(hb["cmd"].asString(), "signedin");
    desktop.registerAs("Desk");

    // The browser must be known to be queued before the desktop asks, so that the second request
    // always finds a waiting player.
    browser.send(R"({"cmd":"quickmatch"})");
    ASSERT_TRUE(browser.waitFor("queued"));
    desktop.send(R"({"cmd":"quickmatch"})");
    // The room opens with the players' records and the opponent's data, as over TCP.
    ASSERT_TRUE(browser.waitFor("onmessage"));
    ASSERT_TRUE(desktop.waitFor("onmessage"));
    // Odd turns go from desktop to browser, even ones back: turn 1 is sent by the desktop and read
    // by the browser, turn 2 the other way round. Each message is read before the next is sent,
    // and next() must yield exactly that one, so a lost, doubled or swapped message fails at its
    // own turn.
    for (int i = 1; i <= 40; ++i) {
        (i % 2 ? desktop : browser).send(turnMessage(i));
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
    // The last argument is the masking key, which the protocol demands of clients. The pong is
    // counted only after the connection has closed, so the ping sent first must have been answered
    // before the close.
    browser.sendBytes(ws::clientFrame(ws::Opcode::Ping, "are you there", 7));
    // A close payload starts with its code in two bytes, high byte first: 0x03E8 is 1000, the
    // normal closure expected back below.
    browser.sendBytes(ws::clientFrame(ws::Opcode::Close, std::string("\x03\xe8", 2), 7));
    EXPECT_TRUE(browser.closedWithin(2s));
    EXPECT_EQ(browser.pongs(), 1);
    EXPECT_EQ(browser.closeCode(), ws::kCloseNormal);
}

TEST(RelayWebSocket, HostileClientsCloseOnlyTheirOwnConnection) {
    RelayConfig config = wsConfig();
    config.allowOrigins = {"https://play.velumi.test"};
    // Both times are short so that the unfinished upgrade further down is dropped after about 400
    // ms, well inside the three seconds the test allows.
    config.limits.heartbeat = std::chrono::milliseconds(100);
    config.limits.signInTimeout = std::chrono::milliseconds(400);
    LocalRelay relay(config);
    const uint16_t port = wsPortOf(relay);
    // This client signs in before the others come and stays connected throughout; the last lines
    // of the test use it to show that the relay still serves it.
    Client bystander(port, WebSocket{"https://play.velumi.test"});
    ASSERT_EQ(bystander.registerAs("Cal")["cmd"].asString(), "signedin");

    // Each case holds the raw bytes to send after a good handshake and the close code they must
    // earn. The oversized text is 70 * 1024 = 71680 bytes.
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
        // Every case needs a new connection because the one before ends closed. The handshake is
        // asserted first, so that the close can only be due to the frame.
        Client hostile(port, WebSocket{"https://play.velumi.test"});
        ASSERT_NE(hostile.handshakeStatus().find(" 101 "), std::string::npos) << c.name;
        hostile.sendBytes(c.bytes);
        EXPECT_TRUE(hostile.closedWithin(2s)) << c.name;
        EXPECT_EQ(hostile.closeCode(), c.code) << c.name;
    }

    // An origin outside allowOrigins is turned away in the HTTP answer, with 403 in place of 101,
    // so no frame is ever exchanged.
    Client foreign(port, WebSocket{"https://elsewhere.test"});
    EXPECT_NE(foreign.handshakeStatus().find(" 403 "), std::string::npos) << foreign.handshakeStatus();

    // A socket that never finishes its upgrade request is dropped by the sign-in deadline.
    Client slow(port);
    // The headers end without the empty line that would complete the request, so the relay can
    // neither accept nor refuse it and only the deadline ends the wait.
    slow.sendBytes("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    EXPECT_TRUE(slow.closedWithin(3s));

    // A flood meets the same rate limit as over TCP.
    Client flood(port, WebSocket{});
    flood.registerAs("Flo");
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += R"({"cmd":"pong"})"
                 "\n";
    // All 2000 lines go out in one call. The error has to be read before the close is awaited,
    // since the relay tells the client first and then drops it.
    flood.sendRaw(lines);
    EXPECT_TRUE(flood.waitFor("error", 3s));
    EXPECT_TRUE(flood.closedWithin(3s));

    bystander.send(R"({"cmd":"quickmatch"})");
    EXPECT_TRUE(bystander.waitFor("queued")) << "the others' connection is untouched";
}

TEST(RelayWebSocket, ARelayWithACertificateSpeaksWssToBrowsers) {
    // The directory is declared before the process that uses its files, so it is destroyed after
    // it.
    testsupport::TempDir dir;
    ASSERT_TRUE(writeTestCertificate(dir.file("cert.pem"), dir.file("key.pem")));
    RelayProcess relay({"--port", "0", "--ws-port", "0", "--db", dir.file("relay.db"), "--tls-cert",
                        dir.file("cert.pem"), "--tls-key", dir.file("key.pem")});
    ASSERT_NE(relay.port(), 0) << relay.log();
    const std::string& log = relay.log();
    // The system chose the port, so it is read from the log. The 8 skips the length of "ws_port=",
    // and stoi stops at the first character that is not a digit.
    const size_t at = log.find("ws_port=");
    ASSERT_NE(at, std::string::npos) << log;
    const auto wsPort = static_cast<uint16_t>(std::stoi(log.substr(at + 8)));

    asio::io_context io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    // The certificate is self-signed, so it has to be loaded as its own authority; with
    // verify_peer set, the handshake would otherwise fail.
    ctx.load_verify_file(dir.file("cert.pem"));
    ctx.set_verify_mode(asio::ssl::verify_peer);
    asio::ssl::stream<asio::ip::tcp::socket> tls(io, ctx);
    tls.next_layer().connect({asio::ip::make_address("127.0.0.1"), wsPort});
    tls.handshake(asio::ssl::stream_base::client);
    asio::write(tls, asio::buffer(ws::clientHandshake("127.0.0.1", "/", "dGhlIHNhbXBsZSBub25jZQ==")));
    asio::streambuf in;
    // read_until may take in more than the headers. Its result counts the bytes up to and
    // including the empty line, so consuming just that many keeps the start of a frame that came
    // along with them.
    const size_t headerEnd = asio::read_until(tls, in, "\r\n\r\n");
    std::string bytes(asio::buffers_begin(in.data()), asio::buffers_end(in.data()));
    EXPECT_NE(bytes.find(" 101 "), std::string::npos) << bytes;
    in.consume(headerEnd);

    asio::write(tls,
                asio::buffer(ws::clientFrame(ws::Opcode::Text, R"({"cmd":"register","name":"Ann"})", 99)));
    // The answer: one unmasked text frame holding the "signedin" line.
    while (in.size() < 4)
        asio::read(tls, in, asio::transfer_at_least(1));
    std::string head(asio::buffers_begin(in.data()), asio::buffers_end(in.data()));
    // 0x81 is the final-fragment bit 0x80 plus opcode 1, text.
    ASSERT_EQ(static_cast<unsigned char>(head[0]), 0x81);
    // The low seven bits give the length, and 126 means that the real one follows in two bytes,
    // high byte first. For example 0x7E 0x01 0x2C gives 256 + 44 = 300 with a header of 4 bytes.
    // That is why at least four bytes were read before looking.
    size_t length = static_cast<unsigned char>(head[1]) & 0x7F, header = 2;
    if (length == 126) {
        length = (static_cast<size_t>(static_cast<unsigned char>(head[2])) << 8) |
                 static_cast<unsigned char>(head[3]);
        header = 4;
    }
    while (in.size() < header + length)
        asio::read(tls, in, asio::transfer_at_least(1));
    std::string frame(asio::buffers_begin(in.data()), asio::buffers_end(in.data()));
    EXPECT_NE(frame.substr(header, length).find("\"signedin\""), std::string::npos) << frame;
    EXPECT_EQ(relay.terminate(5s), 0);
}

} // namespace
