// Leaderboards, achievements and the cloud save over real connections.
#include "RelayHarness.h"
#include "SaveRecord.h"
#include "relay/SqliteStore.h"

#include <gtest/gtest.h>

using namespace relaytest;

namespace {

// Exercises the stored records through signed-in clients, building messages with small helpers and
// judging the relay by its replies. Accepted scores, achievements and saves draw no reply, while
// refused ones draw an error. A test that must know they were handled therefore sends a ping after
// them and waits for the pong, as one connection's messages are handled in order. Stored saves are
// checked by signing in again under another device name, which makes the relay send the record in
// an onsetdata event.
Json::Value command(const char* cmd, const char* key, const Json::Value& value) {
    Json::Value m;
    m["cmd"] = cmd;
    m[key] = value;
    return m;
}

// Sends the request and skips to the matching reply. Without one it returns a null value, which
// reads as an empty string, 0 or size 0.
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
    // The lower, later score must not replace the 4, which the board and the player's own score
    // show below.
    a.send(command("changeleaderboard_multiwin", "value", 2));
    // Upper case on purpose: the command name is matched without regard to case.
    b.send(command("CHANGELEADERBOARD_MULTIWIN", "value", 9));
    // Above the 32-bit maximum of 2147483647, so it has to be sent, stored and read back as a
    // 64-bit number.
    b.send(command("changeleaderboard_singlescore", "value", Json::Int64(30000000000LL)));
    b.send(R"({"cmd":"ping"})");
    ASSERT_TRUE(b.waitFor("pong")); // b's scores are in before a asks
    // a needs no ping of its own, since this request follows its scores on the same connection.
    const Json::Value board = leaderboard(a, "multiwin");
    ASSERT_EQ(board["top"].size(), 2u);
    EXPECT_EQ(board["top"][0]["code"].asString(), hb["code"].asString());
    EXPECT_EQ(board["top"][0]["name"].asString(), "Bob");
    EXPECT_EQ(board["top"][1]["score"].asInt(), 4);
    // Ranks count from 1: Bob's 9 stands before Ann's 4.
    EXPECT_EQ(board["rank"].asInt(), 2);
    EXPECT_EQ(board["score"].asInt(), 4);
    EXPECT_EQ(leaderboard(b, "singlescore")["score"].asInt64(), 30000000000LL);
    // Rank 0 stands for a player without a score on that board.
    EXPECT_EQ(leaderboard(a, "singlestar")["rank"].asInt(), 0);
}

TEST(RelayRecords, ARenamedPlayerShowsItsNewNameOnTheBoardsAndBadNamesAreRefused) {
    LocalRelay relay;
    Client a(relay.port());
    a.registerAs("Player");
    a.send(command("changeleaderboard_multiwin", "value", 3));
    // An empty name, one with a control character and one of 34 characters.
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
    // The score was sent under the old name and is not sent again, so the board has to follow the
    // rename by itself.
    EXPECT_EQ(leaderboard(a, "multiwin")["top"][0]["name"].asString(), "Ann");
}

TEST(RelayRecords, BadScoresAndUnknownIdsAreRefusedWithoutEffect) {
    LocalRelay relay;
    Client a(relay.port());
    a.registerAs("Ann");
    // Each entry breaks one rule: a negative score, a string or a fraction for a whole number, an
    // unknown board or achievement, a number for an achievement id, and saves that are not a
    // string holding a record.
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
        // Not of the save record's shape: a bare index, a member it lacks, a word for a number.
        command("changejavadata", "value", R"({"m_saveIdx":9223372036854775807})"),
        command("changejavadata", "value", R"({"SVDT_SVIDX":3})"),
        command("changejavadata", "value", "[1,2]"),
    };
    for (const Json::Value& m : bad) {
        a.send(m);
        // next() and not waitFor(): the very next line has to be the error, so a stray extra reply
        // would show up as well.
        const auto reply = a.next();
        ASSERT_TRUE(reply) << m.toStyledString();
        EXPECT_EQ((*reply)["cmd"].asString(), "error") << m.toStyledString();
    }
    Json::Value ach = command("unlockachivement", "value", "achievement_win_10");
    // The id is a valid one; the progress is refused because it is a string and not a number.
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
    // The order 10, 12, 11 tells the rules apart: keeping the highest gives 12, the last would
    // give 11 and a sum 33.
    for (int w : {10, 12, 11}) {
        Json::Value ach = command("unlockachivement", "value", "achievement_win_10");
        ach["subvalue"] = w;
        a.send(ach);
    }
    a.send(R"({"cmd":"getachievements"})");
    const auto list = a.waitFor("achievements");
    ASSERT_TRUE(list);
    // Three reports of one achievement make a single entry.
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
        home.send(command("changejavadata", "value", saveRecord(3, 1)));
        home.send(command("changejavadata", "value", saveRecord(4, 1)));
        home.send(R"({"cmd":"ping"})");
        // The pong shows that both saves were handled before the connection closes and the player
        // signs in again.
        ASSERT_TRUE(home.waitFor("pong"));
    }
    {
        Client same(relay.port());
        EXPECT_EQ(same.loginAs(code, secret, "home")["cmd"].asString(), "signedin");
        same.send(R"({"cmd":"ping"})");
        // A save offered here would come before the pong, and next() would return it in place of
        // the pong.
        EXPECT_EQ(same.next()->get("cmd", "").asString(), "pong")
            << "no save offered to the machine that wrote it";
    }
    Client laptop(relay.port());
    EXPECT_EQ(laptop.loginAs(code, secret, "laptop")["cmd"].asString(), "signedin");
    const auto event = laptop.waitFor("onsetdata");
    ASSERT_TRUE(event);
    EXPECT_EQ(inner(*event)["setdatacom"].asString(), "checksavedata");
    // The later save has replaced saveRecord(3, 1), and it comes back as the same text, character
    // for character.
    EXPECT_EQ(inner(*event)["value"].asString(), saveRecord(4, 1));
}

} // namespace

namespace {

// One slice of a save. The index counts from 0 and the value is a raw piece of the record's text,
// which need not be valid JSON by itself.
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
    // A whole save record, more than a line may carry.
    const std::string save = saveRecord(7);
    // Rounding up keeps the record within three pieces: 100000 characters give a cut of 33334 and
    // pieces of 33334, 33334 and 33332.
    const size_t cut = save.size() / 3 + 1;
    // The test means something only if a piece fits into one part and the whole record does not.
    ASSERT_LE(cut, RelayService::kMaxSavePart);
    ASSERT_GT(save.size(), RelayService::kMaxSavePart);
    const std::vector<std::string> pieces = {save.substr(0, cut), save.substr(cut, cut),
                                             save.substr(2 * cut)};
    // Out of order or inconsistent parts are refused and start the record over.
    home.send(part(1, 3, pieces[1]));
    // Part 1 came with no part 0 before it.
    EXPECT_EQ(home.next()->get("reason", "").asString(), "bad save part");
    // Index 0 is right for a start, so it is the count of 40 that is refused.
    home.send(part(0, 40, pieces[0]));
    EXPECT_EQ(home.next()->get("reason", "").asString(), "bad save part");
    for (int i = 0; i < 3; ++i)
        home.send(part(i, 3, pieces[i]));
    home.send(R"({"cmd":"ping"})");
    // Good parts draw no reply, so a pong as the next line means that none of the three was
    // refused.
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

namespace {

// A record that could never be handed to the player's other machine in one line is refused at
// upload with its reason; the other machine then signs in and stays, with the record kept before.
TEST(RelayRecords, ASaveTooLargeToSendOnIsRefusedAndNoOneIsClosed) {
    LocalRelay relay;
    Client home(relay.port());
    const Json::Value hello = home.registerAs("Ann", "home");
    // The record that must survive the refused upload below.
    home.send(command("changejavadata", "value", saveRecord(2, 1)));
    // About 840 KiB of record in 31 parts, as a hostile or broken client might send.
    std::string padded = saveRecord(3);
    // Spaces go in before the last two characters, which brings the text to exactly 860160 bytes.
    padded.insert(padded.size() - 2, 840 * 1024 - padded.size(), ' '); // still the record's shape
    const int count = 31;
    // 860160 / 31 + 1 is 27748, so thirty parts of that size and a last one of 27720 cover the
    // text.
    const size_t cut = padded.size() / count + 1;
    for (int i = 0; i < count; ++i)
        home.send(part(i, count, padded.substr(static_cast<size_t>(i) * cut, cut)));
    const auto refused = home.waitFor("error");
    ASSERT_TRUE(refused);
    // This reason, and not "bad save part", shows that it was the size that counted.
    EXPECT_EQ((*refused)["reason"].asString(), "save too large");

    Client laptop(relay.port());
    EXPECT_EQ(
        laptop.loginAs(hello["code"].asString(), hello["secret"].asString(), "laptop")["cmd"].asString(),
        "signedin");
    const auto event = laptop.waitFor("onsetdata");
    ASSERT_TRUE(event);
    EXPECT_EQ(inner(*event)["value"].asString(), saveRecord(2, 1));
    laptop.send(R"({"cmd":"ping"})");
    EXPECT_TRUE(laptop.waitFor("pong")) << "the other machine stays connected";
}

} // namespace

namespace {

// Leaderboard and achievement reads have a budget of their own: a client asking for them as fast
// as it can gets its burst answered and the rest refused, and stays connected and served.
TEST(RelayRecords, CostlyReadsBeyondTheirBudgetAreRefusedNotTheConnection) {
    LocalRelay relay;
    Client a(relay.port());
    a.registerAs("Ann");
    const int asked = 60;
    // Nothing is read between the requests, so they reach the relay in quick succession.
    for (int i = 0; i < asked; ++i)
        a.send(command("getleaderboard", "board", "multiwin"));
    a.send(R"({"cmd":"ping"})");
    int boards = 0, refused = 0;
    while (true) {
        const auto line = a.next();
        ASSERT_TRUE(line) << "the connection must stay";
        const std::string cmd = (*line)["cmd"].asString();
        // The ping was sent last, so its pong marks the end of the answers.
        if (cmd == "pong") break;
        if (cmd == "leaderboard") ++boards;
        if (cmd == "error" && (*line)["reason"].asString() == "rate") ++refused;
    }
    EXPECT_EQ(boards + refused, asked);
    // A lower and an upper bound in place of an exact count: the budget may allow a few more reads
    // while the test runs, but fewer than 30 of the 60.
    EXPECT_GE(boards, static_cast<int>(Connection::Limits{}.costlyBurst));
    EXPECT_LT(boards, asked / 2);
}

} // namespace
