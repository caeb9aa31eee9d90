// Sign-in over real connections to a relay on 127.0.0.1.
#include "RelayHarness.h"
#include "relay/Credentials.h"

#include <gtest/gtest.h>

using namespace relaytest;

namespace {

// The first client goes out of scope before the second one signs in, so the code and secret copied
// out of its reply are all that the later contact has to go on.
TEST(RelaySignIn, RegisterGivesACodeAndASecretThatLaterContactsProve) {
    LocalRelay relay;
    std::string code, secret;
    {
        Client first(relay.port());
        const Json::Value hello = first.registerAs("Ann");
        code = hello["code"].asString();
        secret = hello["secret"].asString();
        EXPECT_TRUE(Credentials::isPlayerCode(code)) << code;
        EXPECT_TRUE(Credentials::isSecret(secret));
        EXPECT_EQ(hello["name"].asString(), "Ann");
    }
    Client again(relay.port());
    const Json::Value back = again.loginAs(code, secret);
    EXPECT_EQ(back["cmd"].asString(), "signedin");
    EXPECT_EQ(back["code"].asString(), code);
    EXPECT_EQ(back["name"].asString(), "Ann");
    EXPECT_FALSE(back.isMember("secret")) << "the secret is only ever sent once";
}

TEST(RelaySignIn, AWrongSecretOrAForgedCodeIsRefusedAndTheConnectionClosed) {
    LocalRelay relay;
    Client owner(relay.port());
    const Json::Value hello = owner.registerAs("Ann");
    std::string wrong = hello["secret"].asString();
    // Changes one character and keeps the length: an 'a' becomes 'b', anything else becomes 'a',
    // so the result can't equal the real secret. It needs a secret that is not empty.
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    const std::vector<std::pair<std::string, std::string>> attempts = {
        {hello["code"].asString(), wrong},
        {"999999999", hello["secret"].asString()}, // a code nobody has
        {hello["code"].asString(), "not-a-secret"},
        {"12345", hello["secret"].asString()},
    };
    for (const auto& [code, secret] : attempts) {
        // A fresh connection for each attempt, because a refusal ends the connection it came on.
        Client c(relay.port());
        EXPECT_EQ(c.loginAs(code, secret)["cmd"].asString(), "signin_failed") << code;
        EXPECT_TRUE(c.closedWithin(2s)) << code;
    }
}

TEST(RelaySignIn, NothingIsAcceptedBeforeSignIn) {
    LocalRelay relay;
    const std::vector<std::string> firstLines = {
        R"({"cmd":"quickmatch"})",
        R"({"cmd":"sndmsg","rmsg":"{\"cmd\":\"mg_end\",\"result\":1}"})",
        R"({"cmd":"changeleaderboard_multiwin","value":999})",
        R"({"cmd":"register","name":""})",
        R"({"cmd":"register","name":"\u0007bell"})",
        R"({"cmd":"register","name":"Ann","device":"../../etc"})",
        R"({"cmd":"register","name":5})",
    };
    for (const std::string& first : firstLines) {
        Client c(relay.port());
        c.send(first);
        const auto reply = c.next();
        ASSERT_TRUE(reply) << first;
        EXPECT_EQ((*reply)["cmd"].asString(), "error") << first;
        EXPECT_TRUE(c.closedWithin(2s)) << first;
    }
    // The leaderboard did not take the score sent before sign-in.
    Client c(relay.port());
    // Bob sends no score himself, so any entry on the board would have to come from the refused
    // 999.
    c.registerAs("Bob");
    c.send(R"({"cmd":"getleaderboard","board":"multiwin"})");
    const auto board = c.waitFor("leaderboard");
    ASSERT_TRUE(board);
    EXPECT_EQ((*board)["top"].size(), 0u);
}

TEST(RelaySignIn, ASecondSignInOfThePlayerReplacesTheFirstConnection) {
    LocalRelay relay;
    Client first(relay.port());
    const Json::Value hello = first.registerAs("Ann");
    Client second(relay.port());
    EXPECT_EQ(second.loginAs(hello["code"].asString(), hello["secret"].asString())["cmd"].asString(),
              "signedin");
    // The first connection is still open when the second signs in; it gets the reason before it is
    // closed.
    const auto note = first.waitFor("error");
    ASSERT_TRUE(note);
    EXPECT_EQ((*note)["reason"].asString(), "signed in elsewhere");
    EXPECT_TRUE(first.closedWithin(2s));
    // A pong shows that the new connection outlived the closing of the old one.
    second.send(R"({"cmd":"ping"})");
    EXPECT_TRUE(second.waitFor("pong"));
}

} // namespace
