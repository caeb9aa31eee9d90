// Whole games played by touches, from the first card to the result and what lands on disk.
#include "PlayFixture.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

#include <algorithm>
#include <memory>

using namespace engine;

namespace {

// Gives the tests a view of the running scene's internals. Each helper goes through scene() when
// it is called and keeps no pointer, so it still reads the current scene after a retry.
class PlayFlowTest : public testsupport::PlayFixture {
protected:
    StageSolver* solver() const { return scene()->m_solver; }
    // Counts a star only once it is visible and fully opaque. One that is still fading in is left
    // out, so the tests advance the clock a second before asking.
    int visibleResultStars() const {
        return static_cast<int>(
            std::count_if(std::begin(scene()->m_resultStars), std::end(scene()->m_resultStars),
                          [](Sprite* s) { return s->isVisible() && s->getOpacity() == 255; }));
    }
    // Reads the save file into a fresh object, so a value found here must have been written out
    // and not merely set in memory.
    std::unique_ptr<SaveData> loadFromDisk() const {
        auto data = std::make_unique<SaveData>();
        SaveFile::load(*data);
        return data;
    }
    // This is the clock of player 0 only, whoever holds the turn.
    float remaining() const {
        PlayerGameInfo* me = scene()->m_gameData->player(0);
        return me->getRemainTime(me->m_playerId);
    }
};

} // namespace

TEST_F(PlayFlowTest, StageClearSavesStarsBestUnlockAndQuestIndexAndAReplayKeepsTheBetterOnes) {
    ASSERT_NE(open(PlayScene::MODE_STAGE, 0), nullptr);
    ASSERT_TRUE(waitForPlay());
    // A copy, because the limits are needed again after the retry.
    const StageData data = solver()->stageData();
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
    // Read before the retry, which sets the count back to 0.
    const int64_t firstMoves = solver()->m_moves;
    const int firstStars = PlayScene::starRating(firstMoves, data.star3Moves, data.star2Moves);
    advance(1.0f);
    EXPECT_EQ(visibleResultStars(), firstStars);
    EXPECT_EQ(scene()->m_resultScoreLabel->getString(), std::to_string(firstMoves));
    EXPECT_TRUE(scene()->m_resultNextBtn->isVisible());

    auto disk = loadFromDisk();
    EXPECT_EQ(disk->getSingleStageStarPoint(0, 0, 0), firstStars);
    EXPECT_EQ(disk->getSingleStageScore(0, 0, 0), firstMoves);
    EXPECT_EQ(disk->getSingleStageCleared(0, 0, 0), 1);
    EXPECT_EQ(disk->getSingleStageLocked(0, 0, 1), 0);
    EXPECT_EQ(disk->getQuestIndex(0, 0), 1);

    // The replay: misses until the live display has lost the third star, then the clear.
    tapNode(scene()->m_resultRetryBtn);
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(solver()->m_moves, 0);
    // The third star holds up to and including its limit: with a star3Moves of 10 it is lit at 10
    // moves and gone at 11.
    while (solver()->m_moves <= data.star3Moves) {
        EXPECT_EQ(scene()->m_starIcons[2]->getTileIndex(), 1) << "at " << solver()->m_moves << " moves";
        if (solver()->m_moves == data.star3Moves) {
            // At exactly the limit a single card is tapped instead of a whole mismatch, so the
            // count can be caught one past it. The loop ends here whether or not that tap counted
            // as a move.
            tapCard(cardsByKind().begin()->second.front());
            advance(0.2f);
            break;
        }
        ASSERT_TRUE(playMismatch());
    }
    // Checked only at exactly one past the limit, soon after the star is lost, while the flying
    // copy can still be found. A mismatch that jumps further skips this check.
    if (solver()->m_moves == data.star3Moves + 1) {
        EXPECT_EQ(scene()->m_starIcons[2]->getTileIndex(), 0);
        EXPECT_NE(scene()->m_starBg->getChildByName("lostStar"), nullptr) << "the flying star";
    }
    // Past the second limit too.
    while (solver()->m_moves <= data.star2Moves)
        ASSERT_TRUE(playMismatch());
    EXPECT_EQ(scene()->m_starIcons[1]->getTileIndex(), 0);
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
    advance(1.0f);
    // The loop above left the count over star2Moves, so clearing the board can earn no more than
    // one star.
    EXPECT_EQ(visibleResultStars(), 1);
    disk = loadFromDisk();
    EXPECT_EQ(disk->getSingleStageScore(0, 0, 0), firstMoves) << "the lower best stays";
    EXPECT_EQ(disk->getSingleStageStarPoint(0, 0, 0), firstStars) << "the higher stars stay";
    EXPECT_EQ(scene()->m_resultBestLabel->getString(), std::to_string(firstMoves));
}

TEST_F(PlayFlowTest, ArcadeRunClearsTwoLevelsGainsTimeAndEndsWithTheSavedBest) {
    ASSERT_NE(open(PlayScene::MODE_ARCADE), nullptr);
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(scene()->m_stageNumLabel->getString(), "1");
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        clearBoard();
        // Taken after the last pair but before the next board takes input, so the difference is
        // the bonus alone.
        const float before = remaining();
        // Banner, the new board's preview; no time passes until the board takes input again.
        for (int i = 0; i < 600 && !(solver()->m_inputOn && solver()->m_arcadeLevel == level); ++i)
            step();
        ASSERT_TRUE(solver()->m_inputOn);
        // A cleared level adds 20 s, capped at 60: 35 s left becomes 55, and 50 s left becomes 60.
        EXPECT_NEAR(remaining(), std::min(60.0f, before + 20.0f), 0.05f);
        EXPECT_EQ(scene()->m_stageNumLabel->getString(), std::to_string(level + 1));
        EXPECT_EQ(state(), PlayScene::STATE_PLAY);
        advance(0.3f);
    }
    EXPECT_EQ(static_cast<int>(solver()->cards().size()), solver()->stageData().cardCount);
    const int64_t score = solver()->m_arcadeScore;
    EXPECT_EQ(scene()->m_scoreLabel->getString(), std::to_string(score));

    // The clock runs out.
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE, 70.0f));
    EXPECT_TRUE(scene()->m_arcadeResultLayer->isVisible());
    EXPECT_FALSE(scene()->m_resultRetryBtn->isVisible()) << "hidden while the score counts up";
    // Must be read as soon as the state is reached, since the label matches the score 0.4 s later.
    EXPECT_NE(scene()->m_arcadeResultScoreLabel->getString(), std::to_string(score));
    advance(0.4f);
    EXPECT_EQ(scene()->m_arcadeResultScoreLabel->getString(), std::to_string(score));
    EXPECT_TRUE(scene()->m_resultRetryBtn->isVisible());
    EXPECT_EQ(scene()->m_arcadeResultBestLabel->getString(), std::to_string(score));
    // Arcade's best is kept under first index 1, where the stage test reads index 0.
    EXPECT_EQ(loadFromDisk()->getSingleStageScore(1, 0, 0), score);
    const auto cmds = gameServiceCommands();
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), "changeleaderboard_singlescore"), cmds.end());
}

TEST_F(PlayFlowTest, TwoPlayersTakeTurnsToTheResult) {
    ASSERT_NE(open(PlayScene::MODE_TWO_PLAYERS), nullptr);
    ASSERT_TRUE(waitForPlay());
    EXPECT_TRUE(scene()->m_p1ActivePanel->isVisible());
    EXPECT_FALSE(scene()->m_p1Panel->isVisible());

    // A pair keeps the turn and gives both clocks their 5 s again; no clock runs down.
    ASSERT_TRUE(playPair());
    EXPECT_EQ(solver()->m_turnHolder, 0);
    // The score counts cards, not pairs, so one pair gives 2.
    EXPECT_EQ(solver()->m_pairScore[0], 2);
    EXPECT_EQ(scene()->m_p1ActiveScoreLabel->getString(), "2");
    // Longer than the 5 s on the clock, so a running clock would have run out by now.
    advance(6.0f);
    EXPECT_FLOAT_EQ(remaining(), 5.0f);
    EXPECT_EQ(state(), PlayScene::STATE_PLAY);

    // A mismatch passes the turn: the banner shows player 2 and no card can be chosen under it.
    auto byKind = cardsByKind();
    // The first cards of two different kinds can never match, which makes the mismatch certain.
    // This needs at least two kinds on the board.
    Card_Info* a = byKind.begin()->second.front();
    Card_Info* b = std::next(byKind.begin())->second.front();
    tapPair(a, b);
    // Short enough to land while the banner is still up; it has gone after the further 1.6 s
    // below.
    advance(0.45f);
    EXPECT_TRUE(scene()->m_turnChangeSprite->isVisible());
    // Tiles and turn holders both count from 0, so 1 stands for player 2.
    EXPECT_EQ(scene()->m_turnChangeSprite->getTileIndex(), 1);
    EXPECT_EQ(solver()->m_turnHolder, 1);
    tapCard(a);
    EXPECT_FALSE(solver()->m_sel1Set) << "chosen under the banner";
    advance(1.6f);
    EXPECT_FALSE(scene()->m_turnChangeSprite->isVisible());
    EXPECT_TRUE(scene()->m_p2ActivePanel->isVisible());
    EXPECT_TRUE(scene()->m_p1Panel->isVisible());

    // Player 2 takes every remaining pair and wins.
    clearBoard();
    ASSERT_TRUE(untilState(PlayScene::STATE_DONE));
    // The flag stays false when player 2 wins.
    EXPECT_FALSE(scene()->m_gameData->m_matchWon);
    EXPECT_TRUE(scene()->m_p2pResultLayer->isVisible());
    EXPECT_EQ(scene()->m_p2pWinnerPic->getTileIndex(), 1);
    EXPECT_EQ(scene()->m_p2pResultIcon->getPosition(), Vec2(328, 291));
    EXPECT_EQ(scene()->m_p2ResultScoreA->getString(), std::to_string(solver()->m_pairScore[1]));
    EXPECT_TRUE(scene()->m_p2ResultScoreA->isVisible());
    EXPECT_FALSE(scene()->m_p1ResultScoreA->isVisible());
    EXPECT_TRUE(scene()->m_resultRetryBtn->isVisible());
}
