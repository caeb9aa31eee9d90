// Leaderboards, achievements and the cloud save over real connections.
#include "RelayHarness.h"
#include "relay/SqliteStore.h"

#include <gtest/gtest.h>

using namespace relaytest;

namespace {

Json::Value command(const char* cmd, const char* key, const Json::Value& value) {
    Json::Value m;
    m["cmd"] = cmd;
    m[key] = value;
    return m;
}

Json::Value leaderboard(Client& c, const char* board) {
    c.send(command("getleaderboard", "board", board));
    return c.waitFor("leaderboard").value_or(Json::Value());
}

TEST(RelayRecords, LeaderboardsKeepTheBestScoreAndGiveTopAndRank) {
    LocalRelay relay;
    Client a(relay.port()), b(relay.port());
    a.registerAs("Ann");
    const Json::Value hb = b.registerAs("Bob");
    a.send(command("changeleaderboard_multiwin", "value", 4));
    a.send(command("changeleaderboard_multiwin", "value", 2));
    b.send(command("CHANGELEADERBOARD_MULTIWIN", "value", 9));
    b.send(command("changeleaderboard_singlescore", "value", Json::Int64(30000000000LL)));
    b.send(R"({"cmd":"ping"})");
    ASSERT_TRUE(b.waitFor("pong")); // b's scores are in before a asks
    const Json::Value board = leaderboard(a, "multiwin");
    ASSERT_EQ(board["top"].size(), 2u);
    EXPECT_EQ(board["top"][0]["code"].asString(), hb["code"].asString());
    EXPECT_EQ(board["top"][0]["name"].asString(), "Bob");
    EXPECT_EQ(board["top"][1]["score"].asInt(), 4);
    EXPECT_EQ(board["rank"].asInt(), 2);
    EXPECT_EQ(board["score"].asInt(), 4);
    EXPECT_EQ(leaderboard(b, "singlescore")["score"].asInt64(), 30000000000LL);
    EXPECT_EQ(leaderboard(a, "singlestar")["rank"].asInt(), 0);
}

TEST(RelayRecords, ARenamedPlayerShowsItsNewNameOnTheBoardsAndBadNamesAreRefused) {
    LocalRelay relay;
    Client a(relay.port());
    a.registerAs("Player");
    a.send(command("changeleaderboard_multiwin", "value", 3));
    for (const char* bad : {"", "tab\there", "0123456789012345678901234567890123"}) {
        a.send(command("setname", "name", bad));
        const auto refused = a.waitFor("error");
        ASSERT_TRUE(refused) << bad;
        EXPECT_EQ((*refused)["reason"].asString(), "bad name");
    }
    a.send(command("setname", "name", "Ann"));
    const auto named = a.waitFor("named");
    ASSERT_TRUE(named);
    EXPECT_EQ((*named)["name"].asString(), "Ann");
    EXPECT_EQ(leaderboard(a, "multiwin")["top"][0]["name"].asString(), "Ann");
}

TEST(RelayRecords, BadScoresAndUnknownIdsAreRefusedWithoutEffect) {
    LocalRelay relay;
    Client a(relay.port());
    a.registerAs("Ann");
    const std::vector<Json::Value> bad = {
        command("changeleaderboard_multiwin", "value", -1),
        command("changeleaderboard_multiwin", "value", "7"),
        command("changeleaderboard_multiwin", "value", 2.5),
        command("changeleaderboard_cheating", "value", 1),
        command("unlockachivement", "value", "achievement_everything"),
        command("unlockachivement", "value", 10),
        command("getleaderboard", "board", "players"),
        command("changejavadata", "value", "not json"),
        command("changejavadata", "value", Json::Value(Json::objectValue)),
    };
    for (const Json::Value& m : bad) {
        a.send(m);
        const auto reply = a.next();
        ASSERT_TRUE(reply) << m.toStyledString();
        EXPECT_EQ((*reply)["cmd"].asString(), "error") << m.toStyledString();
    }
    Json::Value ach = command("unlockachivement", "value", "achievement_win_10");
    ach["subvalue"] = "12";
    a.send(ach);
    EXPECT_EQ(a.next()->get("cmd", "").asString(), "error");
    EXPECT_EQ(leaderboard(a, "multiwin")["top"].size(), 0u);
    a.send(R"({"cmd":"getachievements"})");
    EXPECT_EQ(a.waitFor("achievements")->get("list", Json::Value()).size(), 0u);
}

TEST(RelayRecords, AchievementsKeepTheirProgress) {
    LocalRelay relay;
    Client a(relay.port());
    a.registerAs("Ann");
    for (int w : {10, 12, 11}) {
        Json::Value ach = command("unlockachivement", "value", "achievement_win_10");
        ach["subvalue"] = w;
        a.send(ach);
    }
    a.send(R"({"cmd":"getachievements"})");
    const auto list = a.waitFor("achievements");
    ASSERT_TRUE(list);
    ASSERT_EQ((*list)["list"].size(), 1u);
    EXPECT_EQ((*list)["list"][0]["id"].asString(), "achievement_win_10");
    EXPECT_EQ((*list)["list"][0]["progress"].asInt(), 12);
}

TEST(RelayRecords, TheLastSaveComesBackOnAnotherMachineOnly) {
    LocalRelay relay;
    std::string code, secret;
    {
        Client home(relay.port());
        const Json::Value hello = home.registerAs("Ann", "home");
        code = hello["code"].asString();
        secret = hello["secret"].asString();
        home.send(command("changejavadata", "value", R"({"SVDT_SVIDX":3})"));
        home.send(command("changejavadata", "value", R"({"SVDT_SVIDX":4})"));
        home.send(R"({"cmd":"ping"})");
        ASSERT_TRUE(home.waitFor("pong"));
    }
    {
        Client same(relay.port());
        EXPECT_EQ(same.loginAs(code, secret, "home")["cmd"].asString(), "signedin");
        same.send(R"({"cmd":"ping"})");
        EXPECT_EQ(same.next()->get("cmd", "").asString(), "pong")
            << "no save offered to the machine that wrote it";
    }
    Client laptop(relay.port());
    EXPECT_EQ(laptop.loginAs(code, secret, "laptop")["cmd"].asString(), "signedin");
    const auto event = laptop.waitFor("onsetdata");
    ASSERT_TRUE(event);
    EXPECT_EQ(inner(*event)["setdatacom"].asString(), "checksavedata");
    EXPECT_EQ(inner(*event)["value"].asString(), R"({"SVDT_SVIDX":4})");
}

} // namespace

namespace {

Json::Value part(int index, int count, const std::string& value) {
    Json::Value m;
    m["cmd"] = "changejavadata_part";
    m["index"] = index;
    m["count"] = count;
    m["value"] = value;
    return m;
}

TEST(RelayRecords, ASaveTooLongForOneLineArrivesInPartsAndComesBackWhole) {
    LocalRelay relay;
    Client home(relay.port());
    const Json::Value hello = home.registerAs("Ann", "home");
    // About 100 KiB of save record, more than a line may carry.
    std::string save = "{\"SVDT_SVIDX\":7";
    for (int i = 0; save.size() < 100 * 1024; ++i)
        save += ",\"k" + std::to_string(i) + "\":\"" + std::string(40, 'x') + "\"";
    save += "}";
    const size_t cut = 40 * 1024;
    const std::vector<std::string> pieces = {save.substr(0, cut), save.substr(cut, cut),
                                             save.substr(2 * cut)};
    // Out of order or inconsistent parts are refused and start the record over.
    home.send(part(1, 3, pieces[1]));
    EXPECT_EQ(home.next()->get("reason", "").asString(), "bad save part");
    home.send(part(0, 40, pieces[0]));
    EXPECT_EQ(home.next()->get("reason", "").asString(), "bad save part");
    for (int i = 0; i < 3; ++i)
        home.send(part(i, 3, pieces[i]));
    home.send(R"({"cmd":"ping"})");
    EXPECT_EQ(home.next()->get("cmd", "").asString(), "pong");

    Client laptop(relay.port());
    EXPECT_EQ(
        laptop.loginAs(hello["code"].asString(), hello["secret"].asString(), "laptop")["cmd"].asString(),
        "signedin");
    const auto event = laptop.waitFor("onsetdata");
    ASSERT_TRUE(event);
    EXPECT_EQ(inner(*event)["value"].asString(), save);
}

} // namespace
