// The game's network client against a real relay on 127.0.0.1: the host texts the game gets.
#include "GameClient.h"
#include "RelayHarness.h"
#include "SaveRecord.h"

#include <asio.hpp>

#include <sys/ioctl.h>

using namespace relaytest;

namespace {

TEST(RelayGameService, ReadsServerAddresses) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
        bool tls;
    };
    for (const Case& c : std::vector<Case>{{"127.0.0.1:7781", true, "127.0.0.1", 7781, false},
                                           {"[::1]:9000", true, "::1", 9000, false},
                                           {"relay.local:1", true, "relay.local", 1, false},
                                           {"tls://127.0.0.1:7781", true, "127.0.0.1", 7781, true},
                                           {"tls://[::1]:443", true, "::1", 443, true},
                                           {"tls://relay.local:65535", true, "relay.local", 65535, true},
                                           {"", false, "", 0, false},
                                           {"127.0.0.1", false, "", 0, false},
                                           {"127.0.0.1:0", false, "", 0, false},
                                           {"127.0.0.1:70000", false, "", 0, false},
                                           {"127.0.0.1:-1", false, "", 0, false},
                                           {"::1:9000", false, "", 0, false},
                                           {":9000", false, "", 0, false},
                                           {"host:12ab", false, "", 0, false},
                                           {"tls://", false, "", 0, false},
                                           {"tls://:7781", false, "", 0, false},
                                           {"tls://host", false, "", 0, false},
                                           {"tls://host:0", false, "", 0, false},
                                           {"tls://tls://host:1", false, "", 0, false},
                                           {"tcp://host:1", false, "", 0, false},
                                           {"TLS://host:1", false, "", 0, false},
                                           {" tls://host:1", false, "", 0, false}}) {
        const auto a = RelayGameService::Address::parse(c.text);
        EXPECT_EQ(a.has_value(), c.ok) << c.text;
        if (a && c.ok) {
            EXPECT_EQ(a->host, c.host);
            EXPECT_EQ(a->port, c.port);
            EXPECT_EQ(a->tls, c.tls) << c.text;
            EXPECT_EQ(a->text(), c.text); // what the player's code and secret are kept under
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
    EXPECT_EQ(storeA.getText(RelayGameService::codeKey(server), ""), a.service.snapshot().code);
    EXPECT_EQ(storeA.getText(RelayGameService::secretKey(server), "").size(), 64u);

    a.service.quickMatch();
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().waiting; }));
    b.service.quickMatch();
    for (Player* p : {&a, &b}) {
        EXPECT_FALSE(p->inbox.waitFor("onsetdata", "setmy").isNull());
        EXPECT_FALSE(p->inbox.waitFor("onsetdata", "setopp").isNull());
        EXPECT_FALSE(p->inbox.waitFor("onmessage", "sendmydata").isNull());
    }
    a.command("gamestart");
    for (int i = 1; i <= 50; ++i)
        a.command("sndmsg", "{\"cmd\":\"mg_trnd\",\"ki\":0,\"ti\":" + std::to_string(i) + "}");
    for (int i = 1; i <= 50; ++i) {
        const Json::Value got = b.inbox.waitFor("onmessage");
        Json::Value inner;
        ASSERT_TRUE(JsonText::parse(got["rmsg"].asString(), inner));
        EXPECT_EQ(inner["ti"].asInt(), i);
    }
    b.command("leavematch");
    EXPECT_FALSE(b.inbox.waitFor("onsetdata", "myoutend").isNull());
    EXPECT_FALSE(a.inbox.waitFor("onsetdata", "oppout").isNull());
}

TEST(RelayGameService, KeepsItsCodeAcrossStartsAndItsRecordsWhileOffline) {
    LocalRelay relay;
    engine::SettingsStore store("");
    std::string code;
    {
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
    ASSERT_TRUE(eventually([&] {
        const auto s = again.service.snapshot();
        return s.leaderboards.isMember("multiwin") && s.leaderboards["multiwin"]["score"].asInt() == 6;
    }));
}

TEST(RelayGameService, ALongSaveReachesTheSamePlayerOnAnotherMachine) {
    LocalRelay relay;
    engine::SettingsStore home(""), laptop("");
    const std::string save = saveRecord(3); // longer than one line carries
    const RelayGameService::Address server{"127.0.0.1", relay.port()};
    {
        Player first(relay.port(), "Ann", home);
        ASSERT_TRUE(first.signIn());
        Json::Value c;
        c["cmd"] = "changejavadata";
        c["value"] = save;
        first.service.handleCommand(c);
        first.command("googleleaderboard"); // answered only after the save's parts
        ASSERT_TRUE(
            eventually([&] { return first.service.snapshot().leaderboards.isMember("singlescore"); }));
    }
    // The same player on another machine: the code and secret carried over by hand.
    laptop.setText(RelayGameService::codeKey(server), home.getText(RelayGameService::codeKey(server), ""));
    laptop.setText(RelayGameService::secretKey(server),
                   home.getText(RelayGameService::secretKey(server), ""));
    Player second(relay.port(), "Laptop", laptop);
    ASSERT_TRUE(second.signIn());
    const Json::Value event = second.inbox.waitFor("onsetdata", "checksavedata");
    ASSERT_FALSE(event.isNull());
    Json::Value inner;
    ASSERT_TRUE(JsonText::parse(event["rmsg"].asString(), inner));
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
    ASSERT_TRUE(eventually([&] { return b.service.snapshot().inviterName == "Ann"; }));
    b.command("googleinviteedok");
    EXPECT_FALSE(b.inbox.waitFor("onsetdata", "setmy").isNull());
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
    a.command("googlelogin");
    const Json::Value failed = a.inbox.waitFor("googlelogin");
    EXPECT_EQ(failed["ret_code"].asString(), "1");
    EXPECT_EQ(failed["rmsg"].asString(), "unreachable"); // the game tells the player why

    RelayConfig config = testConfig();
    config.port = port;
    auto relay = std::make_unique<LocalRelay>(config);
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().signedIn; })) << "back-off reconnects";
    // ... and the game hears it, so what it shows follows.
    EXPECT_EQ(a.inbox.waitFor("googlelogin")["ret_code"].asString(), "0");
    Player b(port, "Bob", storeB);
    ASSERT_TRUE(b.signIn());
    a.service.quickMatch();
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().waiting; }));
    b.service.quickMatch();
    ASSERT_FALSE(a.inbox.waitFor("onsetdata", "setmy").isNull());
    // The relay stops mid-match: the game hears the room is gone, then the client comes back
    // on a new relay, which does not know the player. Its code and secret are kept; only when
    // the player agrees is a new player registered, and the old pair stays aside.
    const RelayGameService::Address server{"127.0.0.1", port};
    const std::string oldCode = a.service.snapshot().code;
    const std::string oldSecret = storeA.getText(RelayGameService::secretKey(server), "");
    relay.reset();
    EXPECT_FALSE(a.inbox.waitFor("onsetdata", "disconroom").isNull());
    // The player is no longer signed in, and the game is told why.
    const Json::Value lost = a.inbox.waitFor("googlelogout");
    EXPECT_EQ(lost["ret_code"].asString(), "0");
    EXPECT_EQ(lost["rmsg"].asString(), "connectionlost");
    relay = std::make_unique<LocalRelay>(config);
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().unknownPlayer; }));
    EXPECT_FALSE(a.service.snapshot().signedIn);
    EXPECT_EQ(storeA.getText(RelayGameService::codeKey(server), ""), oldCode);
    EXPECT_EQ(storeA.getText(RelayGameService::secretKey(server), ""), oldSecret);
    a.service.registerAnew();
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().signedIn; }));
    EXPECT_NE(a.service.snapshot().code, oldCode);
    EXPECT_EQ(storeA.getText(RelayGameService::asideKey(server, oldCode), ""), oldSecret);
}

// A relay that lost its data refuses the kept player. Before the player answers, nothing is
// thrown away: "not now" keeps the pair, and the next sign-in offers it again, so a relay whose
// data is back knows the player as before.
TEST(RelayGameService, AnUnknownPlayerKeepsItsCodeUntilThePlayerChooses) {
    LocalRelay first;
    engine::SettingsStore settings("");
    const RelayGameService::Address server{"127.0.0.1", first.port()};
    Player a(first.port(), "Ann", settings);
    ASSERT_TRUE(a.signIn());
    const std::string code = a.service.snapshot().code;
    const std::string secret = settings.getText(RelayGameService::secretKey(server), "");
    a.command("googlelogout");
    ASSERT_TRUE(eventually([&] { return !a.service.snapshot().connected; }));
    // The kept secret no longer matches what the relay holds, as after a lost database.
    settings.setText(RelayGameService::secretKey(server), std::string(64, 'f'));
    a.command("googlelogin");
    EXPECT_EQ(a.inbox.waitFor("googlelogin")["ret_code"].asString(), "1");
    ASSERT_TRUE(eventually([&] { return a.service.snapshot().unknownPlayer; }));
    EXPECT_EQ(settings.getText(RelayGameService::codeKey(server), ""), code);
    a.service.keepPlayer();
    EXPECT_FALSE(a.service.snapshot().unknownPlayer);
    EXPECT_EQ(settings.getText(RelayGameService::codeKey(server), ""), code);
    // The relay knows it again (its data restored): the next sign-in is the same player.
    settings.setText(RelayGameService::secretKey(server), secret);
    ASSERT_TRUE(a.signIn());
    EXPECT_EQ(a.service.snapshot().code, code);
}

TEST(RelayGameService, TheFirstSignInWaitsForANameWhichIsKeptAndCanBeChanged) {
    LocalRelay relay;
    engine::SettingsStore store("");
    {
        Player p(relay.port(), "", store);
        p.command("googlelogin");
        ASSERT_TRUE(eventually([&] { return p.service.snapshot().askName; }));
        EXPECT_FALSE(p.service.snapshot().connected) << "nothing goes out before the name";
        // Names that do not read change nothing; the question stays.
        for (const char* bad : {"", "   ", "a\tb", "\xff\xfe", "0123456789012345678901234567890123"})
            EXPECT_FALSE(p.service.setDisplayName(bad)) << bad;
        EXPECT_TRUE(p.service.snapshot().askName);
        ASSERT_TRUE(p.service.setDisplayName("  Zoë  "));
        EXPECT_EQ(p.inbox.waitFor("googlelogin")["ret_code"].asString(), "0");
        EXPECT_EQ(p.service.snapshot().name, "Zoë");
        ASSERT_TRUE(p.service.setDisplayName("Zed"));
        EXPECT_TRUE(eventually([&] { return p.service.snapshot().name == "Zed"; })) << "the relay took it";
    }
    // The next start asks nothing and signs in under the kept name.
    Player again(relay.port(), "", store);
    ASSERT_TRUE(again.signIn());
    EXPECT_EQ(again.service.snapshot().name, "Zed");
}

TEST(RelayGameService, ClosingTheNameQuestionFailsThatSignIn) {
    LocalRelay relay;
    engine::SettingsStore store("");
    Player p(relay.port(), "", store);
    p.command("googlelogin");
    ASSERT_TRUE(eventually([&] { return p.service.snapshot().askName; }));
    p.service.cancelName();
    const Json::Value answer = p.inbox.waitFor("googlelogin");
    EXPECT_EQ(answer["ret_code"].asString(), "1");
    EXPECT_EQ(answer["rmsg"].asString(), "cancelled");
    EXPECT_FALSE(p.service.snapshot().askName);
}

// A relay that signs the game in, then reads nothing until its socket is full, so the game's
// lines pile up behind it; then it reads everything.
TEST(RelayGameService, LinesWaitingForASlowRelayAreSentLaterNotDropped) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    // A small receive buffer (the accepted socket inherits it) fills soon.
    acceptor.set_option(asio::socket_base::receive_buffer_size(64 * 1024));
    const uint16_t port = acceptor.local_endpoint().port();
    int saves = 0;
    bool marker = false;
    std::thread relay([&] {
        asio::ip::tcp::socket peer(io);
        acceptor.accept(peer);
        const std::string hello = R"({"cmd":"signedin","code":"123456789","secret":"s","name":"Ann"})"
                                  "\n";
        asio::write(peer, asio::buffer(hello));
        // Full once the unread bytes stop growing while the game has far more to send.
        int last = -1, still = 0;
        eventually(
            [&] {
                int unread = 0;
                ::ioctl(peer.native_handle(), FIONREAD, &unread);
                still = unread > 0 && unread == last ? still + 1 : 0;
                last = unread;
                return still >= 4;
            },
            10s);
        asio::streambuf in;
        asio::error_code ec;
        while (!marker && asio::read_until(peer, in, '\n', ec) > 0 && !ec) {
            std::istream lines(&in);
            std::string line;
            std::getline(lines, line);
            Json::Value v;
            if (!JsonText::parse(line, v)) continue;
            if (v["cmd"] == "changejavadata_part" && v["index"].asUInt64() + 1 == v["count"].asUInt64())
                ++saves;
            if (v["cmd"] == "changeleaderboard_singlescore") marker = true;
        }
    });
    {
        engine::SettingsStore store("");
        Player a(port, "Ann", store);
        ASSERT_TRUE(a.signIn());
        // Twelve saves of 1 MiB: far more than the client's output buffer and the socket hold.
        for (int i = 0; i < 12; ++i) {
            Json::Value c;
            c["cmd"] = "changejavadata";
            c["value"] = std::string(1000 * 1000, static_cast<char>('a' + i));
            a.service.handleCommand(c);
        }
        Json::Value score;
        score["cmd"] = "changeleaderboard_singlescore";
        score["value"] = 7;
        a.service.handleCommand(score);
        relay.join();
    }
    EXPECT_EQ(saves, 12);
    EXPECT_TRUE(marker);
}

} // namespace
