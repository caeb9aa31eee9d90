// The game's network client over TLS, against a real relay on 127.0.0.1 with certificates made
// here: what it accepts, what it refuses, and that a refused relay never gets the secret.
#include "GameClient.h"
#include "RelayHarness.h"
#include "relay/SqliteStore.h"
#include "support/TempDir.h"
#include "util/Log.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>

using namespace relaytest;

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

// A key and the certificate made for it. The deleters are function pointers, so both members need
// them given here. An identity with null members is how makeIdentity reports failure.
struct Identity {
    Key key{nullptr, EVP_PKEY_free};
    Cert cert{nullptr, X509_free};
};

// Takes the value in OpenSSL's configuration syntax, such as "critical,CA:TRUE". The context names
// issuer and subject because some values are computed from them: "hash" is taken from the
// subject's public key, which must be set by then. X509_add_ext stores a copy, so the extension is
// freed here whether or not it was added.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for `altNames` ("IP:127.0.0.1,DNS:relay.test"), signed by `issuer` or, without
// one, by itself. `authority` makes it one that may sign others.
Identity makeIdentity(const char* commonName, const char* altNames, const Identity* issuer = nullptr,
                      bool authority = false) {
    Identity id;
    id.key.reset(EVP_EC_gen("P-256"));
    id.cert.reset(X509_new());
    if (!id.key || !id.cert) return {};
    X509* cert = id.cert.get();
    // Static, so each certificate of the run gets its own serial number, starting at 101. Several
    // below share the name "relay" and would otherwise be hard to tell apart.
    static int serial = 100;
    // The field counts from zero, so 2 means version 3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), ++serial);
    // Valid from a minute ago, so that a small difference between clocks does not make it "not yet
    // valid", and for an hour from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, id.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // Without an issuer the certificate is its own signer, so issuer and subject name are the
    // same.
    X509* signer = issuer ? issuer->cert.get() : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    // The signature covers the extensions, so signing has to be the last step of the chain. The
    // chain stops at the first failure; X509_sign returns the signature's size, or 0 when it
    // fails.
    const bool ok =
        addExtension(cert, signer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "CA:FALSE") &&
        addExtension(cert, signer, NID_subject_key_identifier, "hash") &&
        (!altNames || addExtension(cert, signer, NID_subject_alt_name, altNames)) &&
        X509_sign(cert, issuer ? issuer->key.get() : id.key.get(), EVP_sha256()) != 0;
    return ok ? std::move(id) : Identity{};
}

// Writes the certificates (the first is the holder's, then its chain) and, when given, the key.
bool writePem(const std::string& certPath, std::initializer_list<const Identity*> chain,
              const std::string& keyPath = "", const Identity* holder = nullptr) {
    FILE* c = std::fopen(certPath.c_str(), "w");
    bool ok = c != nullptr;
    // Once ok is false nothing more is written, which also keeps a null file handle or a failed
    // identity from being used. A certificate that could not be made therefore shows up as a false
    // result here.
    for (const Identity* id : chain)
        ok = ok && id->cert && PEM_write_X509(c, id->cert.get()) == 1;
    if (c) std::fclose(c);
    if (ok && holder) {
        // Written without a cipher or passphrase, so the relay can load the key unattended.
        FILE* k = std::fopen(keyPath.c_str(), "w");
        ok = k && PEM_write_PrivateKey(k, holder->key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (k) std::fclose(k);
    }
    return ok;
}

// A relay on 127.0.0.1 speaking TLS with the given certificate files.
std::unique_ptr<LocalRelay> tlsRelay(const std::string& cert, const std::string& key,
                                     const std::string& db = "") {
    // Without a database path the relay gets no store. With one, its players are in a file that a
    // later relay can open again, which the restart tests depend on.
    RelayConfig config = testConfig();
    config.tlsCert = cert;
    config.tlsKey = key;
    return std::make_unique<LocalRelay>(config, db.empty() ? nullptr : std::make_unique<SqliteStore>(db));
}

RelayGameService::Address tlsAt(uint16_t port, const char* host = "127.0.0.1") {
    // The third field asks for TLS; an address given only host and port is a plain one.
    return {host, port, true};
}

// Every warning the client logs while it exists.
class LogLines {
public:
    // The sink is shared by the whole process and the lines come from the client's connection
    // thread, hence the lock. Declare this before the Player, so that the client is destroyed
    // while the sink can still be called.
    LogLines() {
        Log::setDefaultLevel(Log::Level::Warn);
        Log::setSink([this](Log::Level, const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    ~LogLines() {
        // The sink holds a pointer to this object, so it is removed before the members go away.
        Log::setSink(nullptr);
        Log::setDefaultLevel(Log::Level::Off);
    }
    std::string all() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string out;
        for (const std::string& l : m_lines)
            out += l + "\n";
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

TEST(RelayGameServiceTls, SignsInAndRelaysAMatchOverTlsWithAnAuthoritysChain) {
    testsupport::TempDir dir;
    // The authority signs itself and has no alternative names, since it is never the server a
    // client connects to.
    const Identity ca = makeIdentity("Velumi test authority", nullptr, nullptr, true);
    const Identity relayId = makeIdentity("relay", "IP:127.0.0.1,DNS:localhost", &ca);
    // The relay sends its own certificate first and the authority's after it. The clients are
    // given only ca.pem, so they have to accept the relay through the signature and not by knowing
    // its certificate.
    ASSERT_TRUE(writePem(dir.file("relay.pem"), {&relayId, &ca}, dir.file("relay.key"), &relayId));
    ASSERT_TRUE(writePem(dir.file("ca.pem"), {&ca}));
    auto relay = tlsRelay(dir.file("relay.pem"), dir.file("relay.key"), dir.file("relay.db"));

    // Each player needs its own settings, because the code and secret it signs in with are kept
    // there.
    engine::SettingsStore storeA(""), storeB("");
    // By address and by name: the certificate carries both.
    Player a(tlsAt(relay->port()), "Ann", storeA, dir.file("ca.pem"));
    Player b(tlsAt(relay->port(), "localhost"), "Bob", storeB, dir.file("ca.pem"));
    ASSERT_TRUE(a.signIn());
    ASSERT_TRUE(b.signIn());
    // The secret is kept for the TLS relay only: a plain connection to the same port never offers it.
    const RelayGameService::Address plain{"127.0.0.1", relay->port()};
    EXPECT_EQ(storeA.getText(RelayGameService::secretKey(tlsAt(relay->port())), "").size(), 64u);
    EXPECT_EQ(storeA.getText(RelayGameService::secretKey(plain), ""), "");

    a.service.quickMatch();
    // The second player asks only once the first is seen waiting, so the pairing does not depend
    // on which request arrives first.
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().waiting; }));
    b.service.quickMatch();
    for (Player* p : {&a, &b})
        ASSERT_FALSE(p->inbox.waitFor("onmessage", "sendmydata").isNull());
    a.command("gamestart");
    // Enough to need several TLS records, so reads continue across record boundaries.
    for (int i = 1; i <= 200; ++i)
        a.command("sndmsg", "{\"cmd\":\"mg_trnd\",\"ki\":0,\"ti\":" + std::to_string(i) + "}");
    // The numbers must come out as 1 to 200 in order, so a lost, repeated or swapped message fails
    // at its own index.
    for (int i = 1; i <= 200; ++i) {
        const Json::Value got = b.inbox.waitFor("onmessage");
        Json::Value msg;
        ASSERT_TRUE(JsonText::parse(got["rmsg"].asString(), msg)) << i;
        ASSERT_EQ(msg["ti"].asInt(), i);
    }
    // The other direction. The inbox may still hold room events, and waitFor skips them until the
    // inner command matches.
    b.command("sndmsg", "{\"cmd\":\"mg_trnd\",\"ki\":1,\"ti\":1}");
    EXPECT_FALSE(a.inbox.waitFor("onmessage", "mg_trnd").isNull());

    // The relay goes away mid-match: the room ends for the game, and the back-off finds the relay
    // again over TLS, with its players.
    RelayConfig again = testConfig();
    // The clients keep the address they were given, so the new relay must listen on the same port.
    again.port = relay->port();
    again.tlsCert = dir.file("relay.pem");
    again.tlsKey = dir.file("relay.key");
    // The old relay has to be gone first, as it holds the port and the database file that its
    // successor opens.
    relay.reset();
    EXPECT_FALSE(a.inbox.waitFor("onsetdata", "disconroom").isNull());
    relay = std::make_unique<LocalRelay>(again, std::make_unique<SqliteStore>(dir.file("relay.db")));
    // No command is sent here: the client connects and signs in again by itself, using the secret
    // in its settings.
    EXPECT_TRUE(eventually([&] { return a.service.snapshot().signedIn; }, 5s));
}

TEST(RelayGameServiceTls, APlayerKeepsItsCodeWhenItsRelayMovesToTls) {
    testsupport::TempDir dir;
    const Identity relayId = makeIdentity("relay", "IP:127.0.0.1");
    ASSERT_TRUE(writePem(dir.file("relay.pem"), {&relayId}, dir.file("relay.key"), &relayId));
    engine::SettingsStore store("");
    RelayConfig config = testConfig();
    std::string code;
    {
        LocalRelay plainRelay(config, std::make_unique<SqliteStore>(dir.file("relay.db")));
        // The first relay's port is kept for the TLS relay, because the settings keys are made
        // from the address. The block then ends, which frees the port.
        config.port = plainRelay.port();
        Player p(plainRelay.port(), "Ann", store);
        ASSERT_TRUE(p.signIn());
        code = p.service.snapshot().code;
    }
    const RelayGameService::Address plain{"127.0.0.1", config.port};
    const std::string secret = store.getText(RelayGameService::secretKey(plain), "");
    config.tlsCert = dir.file("relay.pem");
    config.tlsKey = dir.file("relay.key");
    // The same database, so this relay already knows the player's code.
    LocalRelay relay(config, std::make_unique<SqliteStore>(dir.file("relay.db")));
    {
        // Not before the relay has shown a good certificate.
        Player p(tlsAt(config.port), "Ann", store, dir.file("other.pem"));
        p.command("googlelogin");
        EXPECT_EQ(p.inbox.waitFor("googlelogin")["ret_code"].asString(), "1");
        EXPECT_EQ(store.getText(RelayGameService::secretKey(plain), ""), secret);
    }
    // The certificate is self-signed and so serves as its own authority file.
    Player p(tlsAt(config.port), "Ann", store, dir.file("relay.pem"));
    ASSERT_TRUE(p.signIn());
    // The same code means that the relay recognised the player instead of registering a new one.
    EXPECT_EQ(p.service.snapshot().code, code);
    // The secret is moved, not copied: it is now under the TLS address, and the plain address has
    // neither secret nor code left.
    EXPECT_EQ(store.getText(RelayGameService::secretKey(tlsAt(config.port)), ""), secret);
    EXPECT_EQ(store.getText(RelayGameService::secretKey(plain), ""), "");
    EXPECT_EQ(store.getText(RelayGameService::codeKey(plain), ""), "");
}

TEST(RelayGameServiceTls, RefusesARelayWhoseCertificateFailsTheCheck) {
    testsupport::TempDir dir;
    const Identity good = makeIdentity("relay", "IP:127.0.0.1");
    const Identity elsewhere = makeIdentity("relay", "IP:127.0.0.2,DNS:relay.test");
    // Same name and address as the good one but another key, so trusting this one must not make
    // the good one acceptable.
    const Identity stranger = makeIdentity("relay", "IP:127.0.0.1");
    ASSERT_TRUE(writePem(dir.file("good.pem"), {&good}, dir.file("good.key"), &good));
    ASSERT_TRUE(writePem(dir.file("elsewhere.pem"), {&elsewhere}, dir.file("elsewhere.key"), &elsewhere));
    ASSERT_TRUE(writePem(dir.file("stranger.pem"), {&stranger}));
    const Identity nameOnly = makeIdentity("localhost", nullptr); // no subjectAltName at all
    ASSERT_TRUE(writePem(dir.file("cn.pem"), {&nameOnly}, dir.file("cn.key"), &nameOnly));

    // Each case changes one thing. In the two name mismatches and the common name case the client
    // trusts the relay's very certificate, so only the host check can refuse it; in the others the
    // address matches and the trust is what is lacking.
    struct Case {
        const char* what;
        const char* host;
        // An empty `trusted` leaves the authority file unset.
        std::string relayCert, relayKey, trusted;
        const char* logged;
    } cases[] = {
        {"a certificate for another address", "127.0.0.1", dir.file("elsewhere.pem"),
         dir.file("elsewhere.key"), dir.file("elsewhere.pem"), "certificate was refused"},
        {"a certificate for another name", "localhost", dir.file("elsewhere.pem"), dir.file("elsewhere.key"),
         dir.file("elsewhere.pem"), "certificate was refused"},
        {"an untrusted self-signed certificate", "127.0.0.1", dir.file("good.pem"), dir.file("good.key"),
         dir.file("stranger.pem"), "certificate was refused"},
        {"a self-signed certificate and no authority file (the system's)", "127.0.0.1", dir.file("good.pem"),
         dir.file("good.key"), "", "certificate was refused"},
        {"the host only in the common name", "localhost", dir.file("cn.pem"), dir.file("cn.key"),
         dir.file("cn.pem"), "certificate was refused"},
        {"an authority file that cannot be read", "127.0.0.1", dir.file("good.pem"), dir.file("good.key"),
         dir.file("missing.pem"), "cannot read the certificate authority file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto relay = tlsRelay(c.relayCert, c.relayKey);
        // Outside the block below, so the lines are read after the client has been destroyed and
        // can log nothing more.
        LogLines log;
        engine::SettingsStore store("");
        {
            Player p(tlsAt(relay->port(), c.host), "Ann", store, c.trusted);
            p.command("googlelogin");
            const Json::Value answer = p.inbox.waitFor("googlelogin");
            EXPECT_EQ(answer["ret_code"].asString(), "1");
            EXPECT_EQ(answer["rmsg"].asString(), "certificate"); // the game tells the player why
            // It keeps trying with back-off, and keeps failing the same way (a client that cannot
            // read its authority file never gets as far as the relay).
            if (c.trusted.empty() || std::filesystem::exists(c.trusted)) {
                // Three connections are the first attempt and two retries. Player sets the
                // back-off to between 50 and 200 ms, which keeps this wait short.
                ASSERT_TRUE(eventually([&] {
                    uint64_t tries = 0;
                    relay->run([&](RelayServer& server) { tries = server.accepted(); });
                    return tries >= 3;
                })) << "retries with back-off";
            }
            EXPECT_FALSE(p.service.snapshot().signedIn);
            EXPECT_FALSE(p.service.snapshot().connected);
        }
        const std::string lines = log.all();
        EXPECT_NE(lines.find(c.logged), std::string::npos) << lines;
        // The warning must also name the address that was refused, so that a log reader can tell
        // which relay it was.
        EXPECT_NE(lines.find(tlsAt(relay->port(), c.host).text()), std::string::npos) << lines;
        // Said once, not at every retry.
        EXPECT_EQ(lines.find(c.logged), lines.rfind(c.logged)) << lines;
        // No code is stored, so the client did not register with the relay it refused.
        EXPECT_EQ(store.getText(RelayGameService::codeKey(tlsAt(relay->port(), c.host)), ""), "");
    }
}

// A listener on 127.0.0.1 that records every byte its clients send and answers each in plain
// text, as a relay without TLS (or something posing as the relay) would.
class PlainListener {
public:
    PlainListener() {
        // The address is left at port 0, which lets the system pick a free one, and getsockname
        // then reads it back. If a step fails the constructor returns early with port() still 0
        // and no thread running, which the test checks first.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(m_fd, 8) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PlainListener() {
        // The thread is joined before the socket is closed, so serve() never polls a closed
        // descriptor. It sees the flag within 20 ms when idle, but finishes with a connected
        // client first.
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    uint16_t port() const { return m_port; }
    int accepted() const { return m_accepted; }
    std::string received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    // Handles one client at a time: waits for its first bytes, answers, then goes on recording
    // until the client closes or is silent for half a second.
    void serve() {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // The short timeout is what lets the loop look at m_stop again while no client comes.
            if (::poll(&p, 1, 20) != 1) continue;
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++m_accepted;
            char buf[4096];
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 1000) == 1) {
                const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                // Locked only around the append, not during the waits, so received() is not held
                // up by a slow client.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (n > 0) m_received.append(buf, static_cast<size_t>(n));
            }
            // Reads like a successful sign-in, so a client that accepted plain text here would
            // believe it was signed in. MSG_NOSIGNAL makes a send to a closed connection return an
            // error instead of ending the test process with SIGPIPE.
            const char reply[] = "{\"cmd\":\"signedin\",\"code\":\"123456789\",\"name\":\"Ann\"}\n";
            (void)!::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
            // Whatever else the client sends before it gives up.
            while (::poll(&c, 1, 500) == 1) {
                const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.append(buf, static_cast<size_t>(n));
            }
            ::close(client);
        }
    }

    int m_fd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex;
    std::string m_received;
    std::thread m_thread;
};

TEST(RelayGameServiceTls, APlainServerWhereTlsWasAskedNeverGetsTheSecret) {
    PlainListener server;
    ASSERT_NE(server.port(), 0);
    const RelayGameService::Address address = tlsAt(server.port());
    const std::string secret(64, 'f');
    engine::SettingsStore store("");
    // The settings hold a known player for exactly this address, so the client has a secret it
    // could offer. Without these entries the check that it is not sent would prove nothing.
    store.setText(RelayGameService::codeKey(address), "123456789");
    store.setText(RelayGameService::secretKey(address), secret);
    {
        LogLines log;
        Player p(address, "Ann", store);
        p.command("googlelogin");
        EXPECT_EQ(p.inbox.waitFor("googlelogin")["ret_code"].asString(), "1");
        // Two connections mean at least one retry, so the recorded bytes cover more than the first
        // attempt.
        ASSERT_TRUE(eventually([&] { return server.accepted() >= 2; })) << "retries with back-off";
        EXPECT_FALSE(p.service.snapshot().signedIn);
        EXPECT_NE(log.all().find("TLS handshake failed"), std::string::npos) << log.all();
    }
    // Read after the client has been destroyed, so it sends nothing further.
    const std::string bytes = server.received();
    ASSERT_FALSE(bytes.empty());
    // 0x16 is the content type that opens a TLS handshake record.
    EXPECT_EQ(bytes[0], '\x16') << "a TLS handshake record, not a line";
    EXPECT_EQ(bytes.find(secret), std::string::npos);
    EXPECT_EQ(bytes.find("login"), std::string::npos);
    EXPECT_EQ(bytes.find("register"), std::string::npos);
    // The stored player is untouched by the refused server.
    EXPECT_EQ(store.getText(RelayGameService::secretKey(address), ""), secret);
}

} // namespace
