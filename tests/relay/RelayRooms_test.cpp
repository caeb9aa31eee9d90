// Quick match, invitations and rooms over real connections to a relay on 127.0.0.1.
#include "RelayHarness.h"

#include <gtest/gtest.h>

using namespace relaytest;

namespace {

// Plays out matches between real clients and checks which lines each side receives. Pair connects
// and registers two players, quickMatch() brings them into one room, and readRoomStart() unwraps
// the three opening lines into a Joined. Most checks read with next(), which takes the very next
// line, so an extra or misplaced one fails the test; waitFor() is used where other lines may come
// first. The relay is declared before its clients and so outlives them.
struct Joined {
    Json::Value setmy, setopp, sendmydata;
};

// Reads the three lines a player gets when its room opens, in the order they must come.
Joined readRoomStart(Client& c) {
    Joined j;
    // The three calls run from left to right, because each declarator is initialised before the
    // next one. Written as arguments of one function call, their order would not be fixed.
    auto a = c.next(), b = c.next(), d = c.next();
    EXPECT_TRUE(a && b && d);
    // ASSERT macros need a void function, so a missing line is reported by the EXPECT above and an
    // empty Joined goes back instead of reading an empty optional.
    if (!(a && b && d)) return j;
    EXPECT_EQ((*a)["cmd"].asString(), "onsetdata");
    EXPECT_EQ((*b)["cmd"].asString(), "onsetdata");
    EXPECT_EQ((*d)["cmd"].asString(), "onmessage");
    j.setmy = inner(*a);
    j.setopp = inner(*b);
    j.sendmydata = inner(*d);
    EXPECT_EQ(j.setmy["setdatacom"].asString(), "setmy");
    EXPECT_EQ(j.setopp["setdatacom"].asString(), "setopp");
    EXPECT_EQ(j.sendmydata["cmd"].asString(), "sendmydata");
    return j;
}

// Both clients connect before either registers. ha and hb keep the sign-in replies with each
// player's code, while ja and jb stay empty until a room start has been read.
struct Pair {
    explicit Pair(LocalRelay& relay) : a(relay.port()), b(relay.port()) {
        ha = a.registerAs("Ann");
        hb = b.registerAs("Bob");
    }
    void quickMatch() {
        a.send(R"({"cmd":"quickmatch"})");
        // Makes sure that a is already waiting when b asks, so b's request completes the match. b
        // then gets no "queued" line: its first line has to belong to the room start.
        EXPECT_TRUE(a.waitFor("queued"));
        b.send(R"({"cmd":"quickmatch"})");
        ja = readRoomStart(a);
        jb = readRoomStart(b);
    }
    Client a, b;
    Json::Value ha, hb;
    Joined ja, jb;
};

TEST(RelayRooms, QuickMatchOpensARoomWhoseIdsAlwaysPickOneDealer) {
    LocalRelay relay;
    Pair p(relay);
    p.quickMatch();
    EXPECT_EQ(p.ja.setmy["id"].asString(), p.ha["code"].asString());
    EXPECT_EQ(p.ja.setmy["name"].asString(), "Ann");
    EXPECT_EQ(p.ja.setopp["name"].asString(), "Bob");
    // The opening sendmydata carries the opponent's identity: a receives b's code, and the parid
    // that b got in its own setmy.
    EXPECT_EQ(p.ja.sendmydata["id"].asString(), p.hb["code"].asString());
    EXPECT_EQ(p.ja.sendmydata["parid"].asString(), p.jb.setmy["parid"].asString());
    EXPECT_EQ(p.jb.sendmydata["parid"].asString(), p.ja.setmy["parid"].asString());
    const std::string ida = p.ja.setmy["parid"].asString(), idb = p.jb.setmy["parid"].asString();
    // Same length, digits only and not equal: comparing the ids as text or as numbers gives the
    // same order and no tie. With unequal lengths "9" would be above "10" as text but below it as
    // a number.
    EXPECT_EQ(ida.size(), idb.size());
    EXPECT_NE(ida, idb);
    EXPECT_EQ((ida + idb).find_first_not_of("0123456789"), std::string::npos);
}

TEST(RelayRooms, MessagesReachTheOpponentInOrderAndNowhereElse) {
    LocalRelay relay;
    Pair p(relay);
    Client bystander(relay.port());
    bystander.registerAs("Cyd");
    p.quickMatch();
    p.b.send(sndmsg(Json::Value(Json::objectValue)));
    EXPECT_EQ(p.b.next()->get("cmd", "").asString(), "error") << "an rmsg without a cmd is refused";
    // All 300 are sent before b reads any, so the relay has to keep their order while they pile
    // up.
    for (int i = 1; i <= 300; ++i)
        p.a.send(turnMessage(i));
    for (int i = 1; i <= 300; ++i) {
        const auto got = p.b.next();
        ASSERT_TRUE(got) << i;
        ASSERT_EQ((*got)["cmd"].asString(), "onmessage");
        EXPECT_EQ(inner(*got)["ti"].asInt(), i);
    }
    bystander.send(R"({"cmd":"ping"})");
    // Anything from the room that had reached this player would be read here before the pong.
    const auto pong = bystander.next();
    ASSERT_TRUE(pong);
    EXPECT_EQ((*pong)["cmd"].asString(), "pong") << "nothing of the room reached a third player";
}

TEST(RelayRooms, APlayerCannotSpeakForTheServiceAboutItsIdentity) {
    LocalRelay relay;
    Pair p(relay);
    p.quickMatch();
    Json::Value forged;
    // The spelling differs in case from the relay's own "sendmydata", so a check for the exact
    // text would miss it.
    forged["cmd"] = "SendMyData";
    forged["id"] = p.ha["code"].asString();
    forged["parid"] = "00000000";
    p.b.send(sndmsg(forged));
    // b's reply also shows that the relay has dealt with the forged message before a sends its
    // ping below.
    const auto reply = p.b.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["reason"].asString(), "forged identity");
    p.b.send(sndmsg(Json::Value("x")));
    p.a.send(R"({"cmd":"ping"})");
    EXPECT_EQ(p.a.next()->get("cmd", "").asString(), "pong") << "the forged message was not delivered";
}

TEST(RelayRooms, LeavingAndDroppingEndTheRoomWithTheRightEvents) {
    LocalRelay relay;
    {
        Pair p(relay);
        p.quickMatch();
        p.a.send(R"({"cmd":"gamestart"})");
        p.a.send(R"({"cmd":"leavematch"})");
        // The two sides get different events: myoutend for the one who leaves, oppout for the one
        // left behind.
        EXPECT_EQ(inner(*p.a.next())["setdatacom"].asString(), "myoutend");
        EXPECT_EQ(inner(*p.b.next())["setdatacom"].asString(), "oppout");
        Json::Value ping;
        ping["cmd"] = "ping";
        p.b.send(sndmsg(ping));
        // The room has ended for b as well, although it was a that left.
        EXPECT_EQ(p.b.next()->get("reason", "").asString(), "not in a room");
    }
    Pair p(relay);
    p.quickMatch();
    // A dropped connection, unlike a leavematch, has to reach the opponent as disconroom.
    p.a.close();
    const auto event = p.b.next();
    ASSERT_TRUE(event);
    EXPECT_EQ(inner(*event)["setdatacom"].asString(), "disconroom");
    // Back in the queue, the remaining player finds a new opponent.
    p.b.send(R"({"cmd":"quickmatch"})");
    EXPECT_TRUE(p.b.waitFor("queued"));
}

TEST(RelayRooms, AnInvitationByCodeOpensARoomWhenAnswered) {
    LocalRelay relay;
    Pair p(relay);
    Json::Value inv;
    inv["cmd"] = "invite";
    inv["code"] = p.hb["code"].asString();
    p.a.send(inv);
    const auto sent = p.a.waitFor("invite_sent");
    ASSERT_TRUE(sent);
    EXPECT_TRUE((*sent)["online"].asBool());
    const auto note = p.b.waitFor("invitation");
    ASSERT_TRUE(note);
    EXPECT_EQ((*note)["code"].asString(), p.ha["code"].asString());
    EXPECT_EQ((*note)["name"].asString(), "Ann");
    EXPECT_TRUE(p.b.waitFor("googleinviteed"));
    // The accept names no code: the relay remembers which invitation b was sent.
    p.b.send(R"({"cmd":"accept"})");
    p.jb = readRoomStart(p.b);
    // a's room start was sent on its own connection, so reading b's first loses nothing. After
    // invite_sent, no other line may come before it.
    p.ja = readRoomStart(p.a);
    EXPECT_EQ(p.jb.setopp["name"].asString(), "Ann");
}

TEST(RelayRooms, InvitationsThatCannotBeKeptAreRefused) {
    LocalRelay relay;
    Pair p(relay);
    // A failed ASSERT leaves just this lambda, and the test goes on with the next case.
    auto inviteFails = [&](const Json::Value& code, const std::string& reason) {
        Json::Value inv;
        inv["cmd"] = "invite";
        inv["code"] = code;
        p.a.send(inv);
        const auto reply = p.a.waitFor("invite_failed");
        ASSERT_TRUE(reply) << code.toStyledString();
        EXPECT_EQ((*reply)["reason"].asString(), reason) << code.toStyledString();
    };
    inviteFails(p.ha["code"], "own code");
    inviteFails("999999999", "unknown");
    inviteFails("12", "bad code");
    // The digits would do as a string; as a JSON number the code is refused.
    inviteFails(123456789, "bad code");
    p.b.send(R"({"cmd":"accept"})");
    EXPECT_EQ(p.b.waitFor("invite_failed")->get("reason", "").asString(), "no invitation");
    // A declined invitation tells the inviter and cannot be accepted afterwards.
    Json::Value inv;
    inv["cmd"] = "invite";
    inv["code"] = p.hb["code"];
    p.a.send(inv);
    // The invitation has to be with b before it can decline; otherwise there might be nothing to
    // decline yet.
    ASSERT_TRUE(p.b.waitFor("googleinviteed"));
    p.b.send(R"({"cmd":"decline"})");
    // The code in the notice is that of the player who declined, so the inviter can tell whose
    // answer it is.
    EXPECT_EQ(p.a.waitFor("declined")->get("code", "").asString(), p.hb["code"].asString());
    p.b.send(R"({"cmd":"accept"})");
    EXPECT_TRUE(p.b.waitFor("invite_failed"));
}

TEST(RelayRooms, AnInvitationWaitsForAPlayerWhoSignsInSoon) {
    LocalRelay relay;
    Client a(relay.port());
    const Json::Value ha = a.registerAs("Ann");
    std::string codeB, secretB;
    {
        Client b(relay.port());
        const Json::Value hb = b.registerAs("Bob");
        // Code and secret outlive this block, whose end closes Bob's connection; with them he
        // signs in again as the same player.
        codeB = hb["code"].asString();
        secretB = hb["secret"].asString();
    }
    Json::Value inv;
    inv["cmd"] = "invite";
    inv["code"] = codeB;
    a.send(inv);
    const auto sent = a.waitFor("invite_sent");
    ASSERT_TRUE(sent);
    // Bob's first connection may still be closing on the relay's side.
    Client b(relay.port());
    EXPECT_EQ(b.loginAs(codeB, secretB)["cmd"].asString(), "signedin");
    // An invitation kept for a later sign-in is announced as gcminviteed, where a player already
    // online gets googleinviteed. It is accepted in the same way.
    EXPECT_TRUE(b.waitFor("gcminviteed"));
    b.send(R"({"cmd":"accept"})");
    readRoomStart(b);
    readRoomStart(a);
}

} // namespace
