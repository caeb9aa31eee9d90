/*
 * Takes match messages through their text form and checks what the receiving side makes of them. A
 * built message goes through overTheWire, or through write and read directly, while texts no
 * sender would build are handed to read as literals. read answers in two ways: an accepted text
 * gives a message with defaults for absent members, a refused one gives an empty optional.
 * boardKinds and acceptsReport are a second check on a message already read, since well-formed
 * text can still hold an unusable board or an outdated report.
 */
#include "online/MatchMessage.h"
#include "online/PeerText.h"

#include <json/writer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = MatchMessage::Kind;

// What the receiving device reads of a message this game sends: the "rmsg" of its "sndmsg".
MatchMessage overTheWire(const Json::Value& message) {
    const Json::Value command = MatchMessage::sndmsg(message);
    EXPECT_EQ(command["cmd"].asString(), "sndmsg");
    auto read = MatchMessage::read(command["rmsg"].asString());
    EXPECT_TRUE(read.has_value());
    // ASSERT_* needs a void function, so a failed read is reported by the EXPECT above and the
    // caller compares against a default message instead of dereferencing an empty optional.
    return read.value_or(MatchMessage());
}

TEST(MatchMessage, EverySentMessageReadsBackWithItsFields) {
    const MatchMessage save = overTheWire(MatchMessage::sendSaveData(12, 7, "kr"));
    EXPECT_EQ(save.kind, Kind::SendSaveData);
    EXPECT_EQ(save.win, 12);
    EXPECT_EQ(save.lose, 7);
    // The caller passes no version; sendSaveData adds the 1 itself, the value
    // MatchRules::checkVersion answers with Start.
    EXPECT_EQ(save.ver, 1);
    EXPECT_EQ(save.country, "kr");

    const MatchMessage me = overTheWire(MatchMessage::sendMyData("Ann", "Ann Real", "g123", "p12"));
    EXPECT_EQ(me.kind, Kind::SendMyData);
    EXPECT_EQ(me.name, "Ann");
    EXPECT_EQ(me.realname, "Ann Real");
    EXPECT_EQ(me.id, "g123");
    EXPECT_EQ(me.parid, "p12");

    const MatchMessage board = overTheWire(MatchMessage::initGame(3, 30, {1, 2, 2, 1}));
    EXPECT_EQ(board.kind, Kind::InitGame);
    EXPECT_EQ(board.lv, 3);
    EXPECT_EQ(board.size, 30);
    // The count is derived from the list, so a sender cannot make the two disagree through
    // initGame.
    EXPECT_EQ(board.cardcnt, 4);
    EXPECT_EQ(board.cardlist, (std::vector<int32_t>{1, 2, 2, 1}));

    const MatchMessage report = overTheWire(MatchMessage::turnEnd(5, 10));
    EXPECT_EQ(report.kind, Kind::TurnEnd);
    // turnEnd takes only the number and the score; the kind goes out as 0, which acceptsReport
    // takes whatever the number.
    EXPECT_EQ(report.ki, 0);
    EXPECT_EQ(report.ti, 5);
    EXPECT_EQ(report.sc, 10);

    EXPECT_EQ(overTheWire(MatchMessage::gameEnd(true)).result, 1);
    EXPECT_EQ(overTheWire(MatchMessage::gameEnd(false)).result, 0);

    for (Kind kind : {Kind::InitGameAck, Kind::TurnEndAck, Kind::GiveUp, Kind::Retry, Kind::Ping,
                      Kind::PingAck, Kind::TimeOver, Kind::Pause, Kind::Resume})
        EXPECT_EQ(overTheWire(MatchMessage::bare(kind)).kind, kind) << MatchMessage::cmdName(kind);
}

TEST(MatchMessage, MissingMembersReadTheirDefaultsAndNamesIgnoreCase) {
    const auto m =
        MatchMessage::read(R"({"cmd": "MG_INT", "cardcnt": 3, "cardlist": [{"c": 4}, {}, {"c": 2}]})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, Kind::InitGame);
    EXPECT_EQ(m->lv, 0);
    EXPECT_EQ(m->cardlist, (std::vector<int32_t>{4, 1, 2})); // a card without "c" is kind 1

    const auto save = MatchMessage::read(R"({"cmd": "SendSaveData"})");
    ASSERT_TRUE(save);
    // An absent version reads as 0, not as the 1 a sender writes, so checkVersion ignores such a
    // peer instead of starting.
    EXPECT_EQ(save->ver, 0);
    EXPECT_EQ(save->country, "none");

    // A command this game does not know is still an accepted message; only its kind tells the
    // caller to pass over it.
    const auto other = MatchMessage::read(R"({"cmd": "somethingnew", "x": [1, 2]})");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->kind, Kind::Unknown);

    // An integral number written with a fraction part is still that integer.
    const auto report = MatchMessage::read(R"({"cmd": "mg_trnd", "ki": 0, "ti": 2.0, "sc": 4})");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->ti, 2);
}

TEST(MatchMessage, MalformedOrHostileTextsAreRefused) {
    // The padding alone fills the limit, so the JSON around it takes the text over; it is
    // otherwise a valid ping, and only its length can refuse it.
    const std::string padded =
        R"({"cmd": "ping", "pad": ")" + std::string(PeerText::kMaxMessageBytes, 'x') + R"("})";
    // An absent member gets its default, but one of the wrong type or range refuses the whole
    // message. The integer cases sit one step outside int32_t: 2147483648 is the maximum plus one,
    // -2147483649 the minimum minus one. The object nesting case is well-formed JSON with a known
    // command, so its depth is what refuses it.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not json", "ping"},
        {"truncated", R"({"cmd": "mg_end", "result": )"},
        {"array", R"(["mg_end"])"},
        {"no cmd", R"({"result": 1})"},
        {"cmd not text", R"({"cmd": 7})"},
        {"over 64 KiB", padded},
        {"nesting", std::string(5000, '[') + std::string(5000, ']')},
        {"object nesting", R"({"cmd": "ping", "x": )" + std::string(100, '[') + std::string(100, ']') + "}"},
        {"int as text", R"({"cmd": "sendsavedata", "win": "3"})"},
        {"int as bool", R"({"cmd": "sendsavedata", "lose": true})"},
        {"int beyond 32 bits", R"({"cmd": "sendsavedata", "win": 2147483648})"},
        {"int below 32 bits", R"({"cmd": "mg_trnd", "sc": -2147483649})"},
        {"huge double", R"({"cmd": "mg_trnd", "sc": 1e300})"},
        {"fraction", R"({"cmd": "mg_end", "result": 0.5})"},
        {"text as number", R"({"cmd": "sendmydata", "name": 5})"},
        {"text as object", R"({"cmd": "sendsavedata", "country": {"a": 1}})"},
        {"cardlist not array", R"({"cmd": "mg_int", "cardcnt": 1, "cardlist": {"c": 1}})"},
        {"card not object", R"({"cmd": "mg_int", "cardcnt": 2, "cardlist": [1, 2]})"},
        {"card kind as text", R"({"cmd": "mg_int", "cardcnt": 1, "cardlist": [{"c": "1"}]})"},
        {"cardcnt beyond 32 bits", R"({"cmd": "mg_int", "cardcnt": 99999999999})"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(MatchMessage::read(c.text)) << c.what;
}

TEST(MatchMessage, PeerTextsAreCutAndCountriesMustBeTwoLetters) {
    std::string longName;
    for (int i = 0; i < 40; ++i)
        longName += "\xea\xb0\x80"; // one three-byte character, 120 bytes in all
    const auto me =
        MatchMessage::read(MatchMessage::write(MatchMessage::sendMyData(longName, longName, "i", "p")));
    ASSERT_TRUE(me);
    // The limit lies between 63 and 65 bytes: 21 characters fill 63, and a 22nd would end at byte
    // 66.
    EXPECT_EQ(me->name.size(), 63u); // 21 whole characters: the cut never splits one
    EXPECT_EQ(me->name, longName.substr(0, 63));
    EXPECT_EQ(me->realname.size(), 63u);

    const auto ids = MatchMessage::read(MatchMessage::write(
        MatchMessage::sendMyData("n", "r", std::string(5000, 'i'), std::string(5000, 'p'))));
    ASSERT_TRUE(ids);
    // These ids are one byte per character, so the cut lands exactly on the limit.
    EXPECT_EQ(ids->id.size(), PeerText::kMaxTextBytes);
    EXPECT_EQ(ids->parid.size(), PeerText::kMaxTextBytes);

    // A bad country becomes "none" without refusing the message, and letter case is kept as sent.
    // The "\xc3\xa9" case is two bytes but a single non-ASCII character, so a length of two is not
    // enough.
    const struct {
        const char* sent;
        const char* shown;
    } countries[] = {
        {"kr", "kr"},   {"US", "US"},   {"", "none"},   {"k", "none"},        {"kor", "none"},
        {"k1", "none"}, {"..", "none"}, {"/x", "none"}, {"\xc3\xa9", "none"}, {"%s", "none"},
    };
    for (const auto& c : countries) {
        const auto m = MatchMessage::read(MatchMessage::write(MatchMessage::sendSaveData(0, 0, c.sent)));
        ASSERT_TRUE(m) << c.sent;
        EXPECT_EQ(m->country, c.shown) << c.sent;
    }
}

TEST(MatchMessage, BoardKindsNeverReadPastWhatArrived) {
    // Overwrites the count initGame derived, so count and list can contradict each other.
    // Dereferencing the result is sound because read accepts such a message; the mismatch is left
    // to boardKinds.
    const auto board = [](int cardcnt, std::vector<int32_t> kinds) {
        Json::Value m = MatchMessage::initGame(0, 0, kinds);
        m["cardcnt"] = cardcnt;
        return *MatchMessage::read(MatchMessage::write(m));
    };
    // Count and list must each cover the cards asked for, and the kinds used must lie in 1 to 8.
    // Surplus is dropped: six kinds sent for four cards give the first four, but a count of 3
    // fails even with four kinds in the list.
    const struct {
        const char* what;
        MatchMessage message;
        int cards;
        std::optional<std::vector<int32_t>> kinds;
    } cases[] = {
        {"whole board", board(4, {1, 2, 2, 1}), 4, std::vector<int32_t>{1, 2, 2, 1}},
        {"longer list and count", board(6, {1, 2, 2, 1, 3, 3}), 4, std::vector<int32_t>{1, 2, 2, 1}},
        {"count short", board(3, {1, 2, 2, 1}), 4, std::nullopt},
        {"list short", board(4, {1, 2, 2}), 4, std::nullopt},
        {"negative count", board(-1, {}), 0, std::nullopt},
        {"kind 0", board(2, {0, 1}), 2, std::nullopt},
        {"kind past the theme", board(2, {1, 9}), 2, std::nullopt},
        {"last theme kind", board(2, {8, 8}), 2, std::vector<int32_t>{8, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message.boardKinds(c.cards, 8), c.kinds) << c.what;
    // No cards are asked for, so a short list cannot be the reason for the refusal; the kind is.
    EXPECT_FALSE(MatchMessage().boardKinds(0, 8)) << "not an mg_int";
}

TEST(MatchMessage, ReportsFollowTheKindRule) {
    const auto report = [](int ki, int ti) {
        MatchMessage m;
        m.kind = Kind::TurnEnd;
        m.ki = ki;
        m.ti = ti;
        return m;
    };
    // For kind 1 the number must be above the last one taken: after 5, 6 is news, 5 a copy and 2 a
    // latecomer. Other kinds are refused however high their number.
    const struct {
        int ki, ti, last;
        bool taken;
    } cases[] = {
        {0, 1, 0, true}, {0, 1, 5, true}, // kind 0 is always taken, even an older number
        {1, 6, 5, true}, {1, 5, 5, false}, {1, 2, 5, false}, {2, 9, 0, false}, {-1, 9, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report(c.ki, c.ti).acceptsReport(c.last), c.taken) << c.ki << " " << c.ti << " " << c.last;
}

} // namespace
