// What finished games add to the statistics, in every mode, and a statistics file that cannot be
// trusted; the statistics screen draws the chart from them.
#include "PlayFixture.h"

#include "app/GameStats.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "rules/StageSolver.h"
#include "scenes/StatsScene.h"

#include <fstream>
#include <sys/stat.h>

namespace {

class PlayStatsTest : public testsupport::PlayFixture {
protected:
    // Any failure of stat(), not just a missing file, counts as absent, and a directory of that
    // name would count as present.
    bool fileExists(const std::string& name) const {
        struct stat st {};
        return ::stat(writable(name).c_str(), &st) == 0;
    }
};

} // namespace

// Plays four games to their end through the real scene, then reads the totals back with
// GameStats::load(), so both the counting and the saving are covered. The values compared later
// are copied out before the next open() or resetGame() moves on to another game.
TEST_F(PlayStatsTest, FinishedGamesOfEveryModeAreCounted) {
    // Stage: one mismatch, then every pair.
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    ASSERT_TRUE(playMismatch());
    advance(0.8f);
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
    // Two cards make a pair, so half the card count is the number of pairs in one cleared stage.
    const int64_t stagePairs = scene()->m_solver->stageData().cardCount / 2;
    // A second stage game without a miss is perfect.
    scene()->resetGame();
    ASSERT_TRUE(waitForPlay());
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
    // Arcade: one board, then the clock runs out.
    ASSERT_NE(open(PlayScene::MODE_ARCADE), nullptr);
    ASSERT_TRUE(waitForPlay());
    clearBoard();
    // The limit is longer than usual because clearing the board does not end an arcade run: the
    // state changes only once the clock has run down, about a minute of play.
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE, 90.0f));
    const int64_t arcadeScore = scene()->m_solver->m_arcadeScore;
    // Two players: every pair by player 1.
    ASSERT_NE(open(PlayScene::MODE_TWO_PLAYERS), nullptr);
    ASSERT_TRUE(waitForPlay());
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));

    const GameStats s = GameStats::load();
    EXPECT_EQ(s.modes[0].played, 2);
    EXPECT_EQ(s.modes[0].won, 2);
    EXPECT_EQ(s.modes[0].pairs, 2 * stagePairs);
    // Each matched pair takes one turn and so does the mismatch. With 6 pairs to a stage that
    // would be 7 turns in the first game and 6 in the second, 13 in all.
    EXPECT_EQ(s.modes[0].turns, 2 * stagePairs + 1);
    // Only the replay counts here, since the first stage game had a miss.
    EXPECT_EQ(s.modes[0].perfect, 1);
    EXPECT_EQ(s.modes[1].played, 1);
    EXPECT_EQ(s.modes[1].won, 0) << "an arcade run ends when its time runs out";
    // The run's pairs are worked out from its score, at a fixed number of points a pair.
    EXPECT_EQ(s.modes[1].pairs, arcadeScore / StageSolver::kArcadePairPoints);
    EXPECT_EQ(s.bestArcadeScore, arcadeScore);
    // Clearing the one board moved the run on to level 2, where the time ran out.
    EXPECT_EQ(s.bestArcadeLevel, 2);
    EXPECT_GE(s.modes[1].seconds, 59);
    EXPECT_EQ(s.modes[2].played, 1);
    EXPECT_EQ(s.modes[2].won, 1);
    EXPECT_EQ(s.modes[2].pairs, 15);
    EXPECT_EQ(s.modes[2].perfect, 1);
    EXPECT_EQ(s.recent.size(), 4u);
    // Accuracy is kept in thousandths: the last game found 15 pairs in 15 turns, which gives 1000.
    // The newest game is at the back of the list.
    EXPECT_EQ(s.recent.back(), 1000);
    // All four games are played in one sitting, and several games on a day add only one day to the
    // streak.
    EXPECT_EQ(s.longestStreak, 1);

    // The screen draws one bar per recent game.
    runScene(StatsScene::scene());
    // The cast gives null if the first child is of another type, which the assertion below catches
    // before the chart is used.
    auto* screen =
        dynamic_cast<StatsScene*>(engine::Director::getInstance()->getRunningScene()->getChildren().front());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->chart()->getChildren().size(), 4u);
}

// Passes the day numbers in directly, so the streak rules are tested without the system clock. The
// streak runs 1, 1, 2, 3 over days 100, 100, 101 and 102, starts again at 1 on 110, reaches 2 on
// 111 and falls back to 1 on 90.
TEST(GameStatsTest, StreaksAndTheRecentListFollowTheDays) {
    GameStats s;
    GameStats::Game g;
    g.pairs = 3;
    g.turns = 4;
    for (int64_t day : {100, 100, 101, 102, 110, 111, 90})
        s.add(g, day);
    EXPECT_EQ(s.longestStreak, 3);
    EXPECT_EQ(s.streak, 1) << "a clock set back starts again";
    for (int i = 0; i < 40; ++i)
        s.add(g, 90);
    // 47 games have been added by now, so the list has dropped its oldest entries to stay at its
    // limit.
    EXPECT_EQ(s.recent.size(), GameStats::kRecentGames);
    // 3 pairs in 4 turns is 750 thousandths.
    EXPECT_EQ(s.recent.front(), 750);
    GameStats back;
    ASSERT_TRUE(back.fromJson(s.toJson()));
    // Comparing the two JSON texts covers every field that is written, without naming each one.
    EXPECT_EQ(back.toJson(), s.toJson());
}

TEST_F(PlayStatsTest, ACorruptFileIsSetAsideAndCountingStartsAgain) {
    start();
    GameStats good;
    good.modes[0].played = 3;
    good.modes[0].won = 3;
    const std::string sane = good.toJson();
    // Swaps one piece of the valid JSON and works on a copy, so each edited case breaks a single
    // rule while the rest of the file stays valid.
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string text = sane;
        const size_t at = text.find(from);
        return at == std::string::npos ? "missing " + from : text.replace(at, from.size(), to);
    };
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", sane.substr(0, sane.size() / 2)},
        {"binary", std::string("\x01\0\xfe", 3)},
        {"won above played", edit("\"won\":3", "\"won\":9")},
        {"negative", edit("\"played\":3", "\"played\":-3")},
        {"accuracy above 1", edit("\"recent\":[]", "\"recent\":[1001]")},
        {"too many recent",
         edit("\"recent\":[]", "\"recent\":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]")},
        {"huge", std::string(GameStats::kMaxFileBytes + 1, '{')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ::unlink(writable("kvgames.stats.bad").c_str());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before load() reads it.
        std::ofstream(writable(GameStats::kFileName), std::ios::binary) << bytes;
        const GameStats loaded = GameStats::load();
        EXPECT_EQ(loaded.modes[0].played, 0);
        EXPECT_TRUE(fileExists("kvgames.stats.bad"));
        // The bad file is moved to the other name, not copied, so the next load does not meet it
        // again.
        EXPECT_FALSE(fileExists(GameStats::kFileName));
    }
    // A game after a bad file starts from zero and writes a good one.
    GameStats::Game g;
    g.pairs = g.turns = 2;
    GameStats::record(g);
    EXPECT_EQ(GameStats::load().modes[0].played, 1);
}
