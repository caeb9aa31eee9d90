/*
 * Checks the rules that turn both players' data into one decision, each as a table of inputs and
 * expected answers. The dealer rule is asked from both sides, because each device works it out
 * alone with the arguments swapped and two dealers would send two boards. Its ties on equal
 * records come out as the string comparison orders the ids.
 */
#include "online/MatchRules.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchRules, StrCompareLeftBigLooksAtTheFirstDifference) {
    // Without a difference inside the shorter text the answer is true both ways round, so only
    // false is decisive: the left text is smaller. As signed bytes, 0xc3 is -61 and '0' is 48.
    const struct {
        const char *a, *b;
        bool result;
    } cases[] = {
        {"p19", "p12", true},
        {"p12", "p19", false},
        {"abc", "abc", true},
        {"ab", "abcd", true},
        {"abcd", "ab", true},
        {"", "x", true},
        {"b", "a", true},
        {"a", "b", false},
        // Bytes are signed: a UTF-8 lead byte counts below every ASCII digit.
        {"\xc3", "0", false},
        {"0", "\xc3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchRules::strCompareLeftBig(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

TEST(MatchRules, TheLowerRankedPlayerDealsAndTheTwoSidesAgree) {
    // Losses count only on equal wins, ids only on equal losses: "p9" deals against "p1" because 1
    // loss exceeds 0.
    const struct {
        const char* what;
        MatchRules::Record me, opp;
        bool meDeals, oppDeals;
    } cases[] = {
        {"fewer wins", {1, 9, "p1"}, {2, 0, "p2"}, true, false},
        {"same wins, more losses", {3, 1, "p9"}, {3, 0, "p1"}, true, false},
        {"same record, smaller id digit", {3, 1, "p12"}, {3, 1, "p19"}, true, false},
        {"same record, larger id digit", {0, 0, "p7"}, {0, 0, "p3"}, false, true},
        {"equal ids: nobody deals", {0, 0, "p1"}, {0, 0, "p1"}, false, false},
        {"one id a prefix of the other: nobody deals", {0, 0, "p1"}, {0, 0, "p10"}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchRules::isDealer(c.me, c.opp), c.meDeals) << c.what;
        EXPECT_EQ(MatchRules::isDealer(c.opp, c.me), c.oppDeals) << c.what;
    }
}

TEST(MatchRules, VersionScoreAndPingReadings) {
    EXPECT_EQ(MatchRules::checkVersion(1), MatchRules::Version::Start);
    EXPECT_EQ(MatchRules::checkVersion(2), MatchRules::Version::Refuse);
    EXPECT_EQ(MatchRules::checkVersion(0), MatchRules::Version::Ignore);
    EXPECT_EQ(MatchRules::checkVersion(-5), MatchRules::Version::Ignore);

    // Scores are held to 0 up to the card count; with -1 cards the lower bound wins and 5 shows as
    // 0.
    const struct {
        int32_t reported, cards, shown;
    } scores[] = {{4, 30, 4}, {-2, 30, 0}, {31, 30, 30}, {2147483647, 30, 30}, {5, -1, 0}};
    for (const auto& s : scores)
        EXPECT_EQ(MatchRules::clampScore(s.reported, s.cards), s.shown) << s.reported;

    // Upper bounds belong to the better level: 500 ms is still 4, 501 is 3.
    const struct {
        int64_t ms;
        int level;
    } pings[] = {{0, 4},    {500, 4},  {501, 3},  {1000, 3}, {1001, 2},
                 {3000, 2}, {4000, 1}, {5000, 1}, {5001, 0}, {6000, 0}};
    for (const auto& p : pings)
        EXPECT_EQ(MatchRules::pingLevel(p.ms), p.level) << p.ms;
}

} // namespace
