/*
 * Checks the game's plain data: each seat's clock, the turn and match flags, the copying of player
 * identity, and the comparison that orders messages by tick. No engine or scene is involved; time
 * passes only as the seconds handed to checkGameTime. A clock needs resetGameTime before it runs,
 * and its seat number decides which queries move it. GameData holds two such seats and starts,
 * ends and clears them together with its match flags.
 */
#include "rules/CompareTickIncSort.h"
#include "rules/GameData.h"
#include "rules/PlayerDataInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// checkGameTime adds the given seconds and answers whether time is left. 59.5 + 0.5 reaches the
// limit of 60, so it answers false and stops the clock, after which further calls answer true and
// add nothing.
TEST(PlayerClock, CountsDownAndStopsAtTheLimit) {
    PlayerGameInfo seat;
    seat.m_playerId = 0;
    seat.resetGameTime(60);
    EXPECT_TRUE(seat.checkGameTime(0, 59.5f));
    EXPECT_FLOAT_EQ(seat.getRemainTime(0), 0.5f);
    EXPECT_FALSE(seat.checkGameTime(0, 0.5f)); // exactly at the limit is used up
    EXPECT_FLOAT_EQ(seat.m_elapsed, 60);
    EXPECT_FALSE(seat.m_clockRunning);
    EXPECT_TRUE(seat.checkGameTime(0, 10)); // a stopped clock no longer runs out
    EXPECT_FLOAT_EQ(seat.getRemainTime(0), 0);

    seat.resetGameTime(10);
    EXPECT_FALSE(seat.checkGameTime(0, 25)); // overshoot pins to the limit
    EXPECT_FLOAT_EQ(seat.m_elapsed, 10);
}

// Time given back comes off the elapsed time, with a floor of 0: 20 - 30 leaves 0 and no credit.
// Later 57 - 20 = 37, which leaves 60 - 37 = 23.
TEST(PlayerClock, TimeBackNeverGoesNegative) {
    PlayerGameInfo seat;
    seat.resetGameTime(60);
    seat.checkGameTime(0, 20);
    seat.addGameTime(30);
    EXPECT_FLOAT_EQ(seat.m_elapsed, 0);
    EXPECT_FLOAT_EQ(seat.getRemainTime(0), 60);
    seat.checkGameTime(0, 57);
    seat.addGameTime(20);
    EXPECT_FLOAT_EQ(seat.getRemainTime(0), 23);
}

// The first argument names the seat asked about. For a seat other than its own the clock reads as
// full, here 30 s and a share of 1, even after 15 s of its own time have gone.
TEST(PlayerClock, OtherSeatsAndZeroLimitGetNeutralAnswers) {
    PlayerGameInfo seat;
    seat.m_playerId = 1;
    seat.resetGameTime(30);
    EXPECT_TRUE(seat.checkGameTime(0, 100)); // another seat's query does not advance
    EXPECT_FLOAT_EQ(seat.m_elapsed, 0);
    seat.checkGameTime(1, 15);
    EXPECT_FLOAT_EQ(seat.getRemainTime(0), 30);
    EXPECT_FLOAT_EQ(seat.getRemainTimePercent(0), 1.0f);
    EXPECT_FLOAT_EQ(seat.getRemainTime(1), 15);
    EXPECT_FLOAT_EQ(seat.getRemainTimePercent(1), 0.5f);

    PlayerGameInfo idle;
    EXPECT_FLOAT_EQ(idle.getRemainTimePercent(0), 1.0f); // limit 0: no division
    EXPECT_FLOAT_EQ(idle.getRemainTime(0), 0);
    EXPECT_TRUE(idle.checkGameTime(0, 1)); // never started
}

TEST(GameDataTurns, TurnsAndStartRules) {
    GameData game;
    game.player(0)->m_playerId = 0;
    game.player(1)->m_playerId = 1;
    EXPECT_TRUE(game.isMyturn());
    EXPECT_TRUE(game.changeTurn());
    EXPECT_FALSE(game.isMyturn());
    game.changeTurn();
    EXPECT_EQ(game.m_turn, 0);

    // Flags as a finished match might leave them, set so that gameStart can be seen to clear them.
    game.m_giveUp = game.m_myRetry = game.m_oppRetry = true;
    game.m_matchOver = true;
    EXPECT_TRUE(game.gameStart(2));
    EXPECT_TRUE(game.m_matchStarted);
    EXPECT_FALSE(game.m_matchOver || game.m_giveUp || game.m_myRetry || game.m_oppRetry);
    // With 0 the start depends on who holds the turn; with 3 it does not.
    game.m_turn = 1;
    EXPECT_FALSE(game.gameStart(0)); // seat 1 holds the turn
    EXPECT_TRUE(game.gameStart(3));  // online always starts
}

TEST(GameDataTurns, EndStopsBothClocksAndReportsTheOutcome) {
    GameData game;
    game.player(0)->resetGameTime(60);
    game.player(1)->resetGameTime(60);
    game.player(1)->m_playerId = 1;
    // Puts 5 s on the clock, so that 0 after gameEnd proves a reset. The seat number has to be 1
    // by now, or a query for seat 1 would not advance it.
    game.player(1)->checkGameTime(1, 5);
    game.m_matchStarted = true;
    game.m_matchWon = true;
    EXPECT_TRUE(game.gameEnd());
    EXPECT_TRUE(game.m_matchEnded && game.m_matchOver);
    EXPECT_FALSE(game.m_matchStarted);
    EXPECT_FALSE(game.player(0)->m_clockRunning || game.player(1)->m_clockRunning);
    EXPECT_FLOAT_EQ(game.player(1)->m_elapsed, 0);

    game.initGamedata();
    EXPECT_EQ(game.m_state, 0);
    EXPECT_FALSE(game.m_matchOver);
    // Once the seats are gone, isMyturn has no player to compare with and has to answer false.
    game.destroy();
    EXPECT_EQ(game.player(0), nullptr);
    EXPECT_FALSE(game.isMyturn());
}

TEST(PlayerIdentity, CopiesIntoRecordsAndSeats) {
    PlayerDataInfo me;
    me.m_name = "Mina";
    me.m_country = "KR";
    me.m_text1 = "id-1";
    me.m_wins = 3;
    me.m_draws = 1;
    me.m_losses = 2;
    // A copy that cleared its target before reading the source would lose the data here.
    me.setUserInfo(me); // copying onto itself keeps everything
    EXPECT_EQ(me.m_name, "Mina");
    EXPECT_EQ(me.m_wins, 3);

    PlayerDataInfo opp;
    opp.setUserInfo(me);
    EXPECT_EQ(opp.m_country, "KR");
    EXPECT_EQ(opp.m_losses, 2);
    ASSERT_NE(opp.m_vars, nullptr);

    PlayerGameInfo seat;
    seat.setUserInfo(opp);
    EXPECT_EQ(seat.m_name, "Mina");
    EXPECT_EQ(seat.m_text1, "id-1");
    EXPECT_EQ(seat.m_draws, 1);
    seat.m_playerId = 1;
    seat.resetGameTime(5);
    // The seat number and limit were made non-zero just before, so the zeros below come from init.
    seat.init();
    EXPECT_TRUE(seat.m_name.empty());
    EXPECT_EQ(seat.m_playerId, 0);
    EXPECT_FLOAT_EQ(seat.m_limit, 0);

    opp.init();
    EXPECT_TRUE(opp.m_name.empty() && opp.m_country.empty());
    EXPECT_EQ(opp.m_wins + opp.m_draws + opp.m_losses, 0);
}

// True puts the first text ahead. Equal ticks give false, and a text that does not parse gives
// true on either side. One that parses without a usable number counts as tick 0, so "9" as a
// string comes before 1.
TEST(CompareTickIncSort, OrdersByTickAndFavoursUnparsableTexts) {
    EXPECT_TRUE(CompareTickIncSort(R"({"ti":1})", R"({"ti":2})"));
    EXPECT_FALSE(CompareTickIncSort(R"({"ti":2})", R"({"ti":1})"));
    EXPECT_FALSE(CompareTickIncSort(R"({"ti":2})", R"({"ti":2})"));
    EXPECT_TRUE(CompareTickIncSort(R"({"cmd":"x"})", R"({"ti":3})")); // missing reads 0
    EXPECT_TRUE(CompareTickIncSort("not json", R"({"ti":1})"));
    EXPECT_TRUE(CompareTickIncSort(R"({"ti":1})", "{"));
    // Wrong member types and non-object documents read 0 rather than throwing.
    EXPECT_TRUE(CompareTickIncSort(R"({"ti":"9"})", R"({"ti":1})"));
    EXPECT_TRUE(CompareTickIncSort("[1,2]", R"({"ti":1})"));
    EXPECT_TRUE(CompareTickIncSort(R"({"ti":-1e300})", R"({"ti":1e300})"));
    // Nesting past the reader's limit is just another unparsable text.
    const std::string deep = std::string(2000, '[') + std::string(2000, ']');
    EXPECT_TRUE(CompareTickIncSort(R"({"ti":5})", deep));
    EXPECT_TRUE(CompareTickIncSort(deep, R"({"ti":5})"));
}

} // namespace
