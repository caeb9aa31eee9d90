// The velumi-relay program itself: its log lines, TLS, and a clean drain on SIGTERM.
#include "RelayHarness.h"
#include "RelayProcess.h"
#include "TestCertificate.h"
#include "support/TempDir.h"
#include "util/JsonText.h"

#include <gtest/gtest.h>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <csignal>
#include <unistd.h>

using namespace relaytest;

namespace {

// Starts the relay as a separate process in each test and judges it from outside, by its port, its
// log, its exit status and what clients receive. With port 0 the system picks a free port, which
// RelayProcess takes from the start line; a port of 0 afterwards means that the relay is not
// serving. Tests that go on to connect therefore assert the port first. The log arrives through a
// pipe while the relay runs, so a test that needs a certain line waits for it before checking the
// text.
TEST(RelayProcess, LogsItsStartAndDrainsRoomsOnSigterm) {
    // Declared before the process, so it is destroyed after it: the database directory outlives
    // the relay that writes there.
    testsupport::TempDir dir;
    RelayProcess relay({"--port", "0", "--db", dir.file("relay.db"), "--status-ms", "100"});
    ASSERT_NE(relay.port(), 0) << relay.log();
    Client a(relay.port()), b(relay.port());
    a.registerAs("Ann");
    b.registerAs("Bob");
    ASSERT_NO_FATAL_FAILURE(match(a, b));
    // Ties the SIGTERM to a known state: both connections and the open room are counted by now. At
    // one status line per 100 ms, five seconds leave ample room.
    ASSERT_TRUE(relay.waitForLog("status connections=2 rooms=1", 5s)) << relay.log();
    EXPECT_EQ(relay.terminate(5s), 0) << relay.log();
    // The clients are read after the process has gone. What it sent before closing still waits in
    // their sockets, so the event, the bye and the close can be checked then.
    for (Client* c : {&a, &b}) {
        const auto event = c->waitFor("onsetdata");
        ASSERT_TRUE(event);
        EXPECT_EQ(inner(*event)["setdatacom"].asString(), "disconroom");
        EXPECT_TRUE(c->waitFor("bye"));
        EXPECT_TRUE(c->closedWithin(1s));
    }
    EXPECT_NE(relay.log().find("start "), std::string::npos);
    EXPECT_NE(relay.log().find(" stop"), std::string::npos);
    // Nothing a player sent is in the log, and the secret never is.
    EXPECT_EQ(relay.log().find("Ann"), std::string::npos);
    // SQLite normally removes the -wal file when the last connection closes, so either name proves
    // that the database was made at the given path.
    EXPECT_TRUE(std::filesystem::exists(dir.file("relay.db-wal")) ||
                std::filesystem::exists(dir.file("relay.db")));
}

TEST(RelayProcess, HelpListsTheOptionsAndExitsWithoutServing) {
    RelayProcess help({"--help"});
    // A status of 0 excludes the time-out (-1) and an end by a signal (128 and more).
    EXPECT_EQ(help.exitWithin(5s), 0) << help.log();
    EXPECT_EQ(help.port(), 0);
    for (const char* option : {"--redis", "--node", "--status-ms", "--tls-key", "--heartbeat-ms"})
        EXPECT_NE(help.log().find(option), std::string::npos) << option << "\n" << help.log();
}

TEST(RelayProcess, RefusesBadOptionsAndUnusableFiles) {
    testsupport::TempDir dir;
    RelayProcess badOption({"--port", "seventy"});
    EXPECT_EQ(badOption.port(), 0);
    // SQLite creates a missing file but not missing directories, so this path cannot be opened.
    RelayProcess badDb({"--port", "0", "--db", dir.file("no/such/dir/relay.db")});
    EXPECT_EQ(badDb.port(), 0);
    // Port and database are usable here, which leaves the certificate files as the reason for the
    // refusal.
    RelayProcess badTls({"--port", "0", "--db", dir.file("r.db"), "--tls-cert", dir.file("none.pem"),
                         "--tls-key", dir.file("none.key")});
    EXPECT_EQ(badTls.port(), 0);
}

TEST(RelayProcess, SpeaksTlsWhenGivenACertificate) {
    testsupport::TempDir dir;
    ASSERT_TRUE(writeTestCertificate(dir.file("cert.pem"), dir.file("key.pem")));
    RelayProcess relay({"--port", "0", "--db", dir.file("relay.db"), "--tls-cert", dir.file("cert.pem"),
                        "--tls-key", dir.file("key.pem")});
    ASSERT_NE(relay.port(), 0) << relay.log();

    asio::io_context io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    // The relay's own certificate is the trust root, so with verify_peer the handshake throws
    // unless the relay presents a certificate that this file vouches for.
    ctx.load_verify_file(dir.file("cert.pem"));
    ctx.set_verify_mode(asio::ssl::verify_peer);
    asio::ssl::stream<asio::ip::tcp::socket> tls(io, ctx);
    tls.next_layer().connect({asio::ip::make_address("127.0.0.1"), relay.port()});
    tls.handshake(asio::ssl::stream_base::client);
    const std::string hello = "{\"cmd\":\"register\",\"name\":\"Ann\"}\n";
    asio::write(tls, asio::buffer(hello));
    asio::streambuf in;
    // read_until may take in more than one line, so the text is cut at its first newline before it
    // is parsed.
    asio::read_until(tls, in, '\n');
    std::string line(asio::buffers_begin(in.data()), asio::buffers_end(in.data()));
    const auto reply = JsonText::parseObject(line.substr(0, line.find('\n')), JsonText::kWire);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["cmd"].asString(), "signedin");

    // A plain-text client gets nowhere on the TLS port.
    Client plain(relay.port());
    plain.send(R"({"cmd":"register","name":"Bob"})");
    // Asks that no message comes within the 500 ms, not that the connection is closed.
    EXPECT_FALSE(plain.next(500ms));
    EXPECT_EQ(relay.terminate(5s), 0);
}

} // namespace

namespace {

// Under a small open-file limit the relay promises no more connections than it has descriptors
// for: every client beyond is told "full" at once instead of hanging unanswered.
TEST(RelayProcess, ConnectionsBeyondTheDescriptorLimitAreToldFull) {
    // Many players from this one loopback address, as from many machines.
    RelayProcess relay({"--port", "0", "--db", ":memory:", "--max-connections", "1000",
                        "--registrations-per-minute", "1000"},
                       128);
    ASSERT_NE(relay.port(), 0) << relay.log();
    EXPECT_NE(relay.log().find("max_connections lowered from 1000 to 96"), std::string::npos) << relay.log();
    // Keeps the 96 clients connected. Destroying one would free its place, and an extra client
    // could then be admitted.
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 96; ++i) {
        held.push_back(std::make_unique<Client>(relay.port()));
        // Waiting for the reply makes sure that the relay has counted this client before the next
        // one connects.
        ASSERT_EQ(held.back()->registerAs("P" + std::to_string(i))["cmd"].asString(), "signedin") << i;
    }
    for (int i = 0; i < 20; ++i) {
        Client extra(relay.port());
        const auto answer = extra.next(2000ms);
        ASSERT_TRUE(answer) << "client " << i << " beyond the limit heard nothing";
        EXPECT_EQ((*answer)["reason"].asString(), "full");
    }
}

} // namespace

namespace {

// Attacks leave a trace: refused sign-ins by address, and closes by reason, once per status
// interval and in the status line's totals, never with the secret that was tried.
TEST(RelayProcess, RefusedSignInsAndClosesAreLoggedWithoutSecrets) {
    RelayProcess relay({"--port", "0", "--db", ":memory:", "--status-ms", "200"});
    ASSERT_NE(relay.port(), 0) << relay.log();
    const std::string secret(64, 'e');
    for (int i = 0; i < 5; ++i) {
        Client c(relay.port());
        EXPECT_EQ(c.loginAs("123456789", secret)["cmd"].asString(), "signin_failed");
    }
    Client longLine(relay.port());
    // 6000 spaces with no newline, from a client that has not signed in: the relay has to act on
    // the length alone, without waiting for the line to end.
    longLine.sendRaw(std::string(6000, ' '));
    EXPECT_TRUE(longLine.closedWithin(2s));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // The close is logged at a status interval, not at once, so the log is polled. Running into
    // the deadline fails nothing here; the checks below then report it with the whole log.
    while (relay.log().find("closed: line too long 1") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    // A copy, so that the checks below all look at the same text.
    const std::string log = relay.log();
    EXPECT_NE(log.find("refused sign-ins: 5 (5 from 127.0.0.1)"), std::string::npos) << log;
    EXPECT_NE(log.find("closed: line too long 1"), std::string::npos) << log;
    EXPECT_NE(log.find("refused_signins=5"), std::string::npos) << log;
    EXPECT_EQ(log.find(secret), std::string::npos);
}

} // namespace
