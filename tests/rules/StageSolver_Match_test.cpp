// Games played by touches through the event dispatcher, on boards dealt from fixed seeds.
#include "BoardFixture.h"

#include "rules/GameData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Effect = std::pair<int, int>;

class MatchTest : public BoardFixture {
protected:
    // Plays every pair of the board, each second card 0.2 s after the first.
    void playAllPairs() {
        for (int first = firstInPlay(); first >= 0; first = firstInPlay()) {
            const int second = partnerOf(first);
            ASSERT_GE(second, 0);
            tapCard(first);
            wait(0.2f);
            tapCard(second);
            wait(0.2f);
        }
    }
};

TEST_F(MatchTest, ScriptedStageGame) {
    const std::vector<int> dealt = deal(StageSolver::MODE_STAGE, 7u, record(0, 6, 3));
    ASSERT_EQ(board.size(), 6u);
    for (size_t i = 0; i < board.size(); ++i)
        EXPECT_EQ(board[i]->m_kind, dealt[i]);
    // Back, face and mark of every card, in card order.
    const auto& children = scene.boardLayer()->getChildren();
    ASSERT_EQ(children.size(), 18u);
    EXPECT_EQ(children[3], board[1]->back());
    EXPECT_EQ(children[4], board[1]->face());
    EXPECT_EQ(children[5], board[1]->wrongMark());

    const int a = 0, b = strangerOf(0);
    // First card: up, one move, the pulse and the select sound.
    tapCard(a);
    EXPECT_EQ(solver->m_moves, 1);
    EXPECT_TRUE(solver->m_sel1Set);
    EXPECT_EQ(scene.cardOpenPulses, 1);
    EXPECT_EQ(scene.sounds.back(), "CARD_SEL");
    wait(0.14f);
    tapCard(a); // still turning: refused
    EXPECT_TRUE(solver->m_sel1Set);
    wait(0.02f);
    EXPECT_TRUE(board[a]->m_faceUp);

    // The same card again turns back and costs no move.
    tapCard(a);
    EXPECT_EQ(solver->m_moves, 1);
    EXPECT_FALSE(solver->m_sel1Set);
    wait(0.16f);
    EXPECT_FALSE(board[a]->m_faceUp);

    // A mismatch; a third card is taken 0.01 s later while the two still show.
    tapCard(a);
    wait(0.16f);
    tapCard(b);
    EXPECT_EQ(solver->m_moves, 3);
    EXPECT_EQ(scene.sounds.back(), "CARD_WRONG");
    EXPECT_FALSE(solver->m_touchOn);
    EXPECT_FALSE(solver->m_sel1Set);
    int c = 0;
    while (c == a || c == b)
        ++c;
    wait(kTick);
    EXPECT_TRUE(solver->m_touchOn);
    tapCard(c);
    EXPECT_EQ(solver->m_moves, 4);
    EXPECT_TRUE(board[c]->m_turning);
    EXPECT_TRUE(board[a]->m_faceUp);
    EXPECT_TRUE(board[b]->m_faceUp || board[b]->m_turning);
    wait(0.75f);
    EXPECT_FALSE(board[a]->m_faceUp);
    EXPECT_FALSE(board[b]->m_faceUp);
    EXPECT_TRUE(board[c]->m_faceUp);

    // Its partner: a pair, both burst after 0.25 s, the end waits for the last burst.
    const int d = partnerOf(c);
    tapCard(d);
    EXPECT_EQ(solver->m_clearedCards, 2);
    EXPECT_EQ(solver->cards().size(), 4u);
    wait(0.26f);
    EXPECT_NE(board[c]->burstSprite(), nullptr);
    EXPECT_NE(board[d]->burstSprite(), nullptr);
    EXPECT_EQ(std::count(scene.sounds.begin(), scene.sounds.end(), "CARD_CORRECT"), 2);
    wait(0.6f);
    EXPECT_EQ(solver->m_removedCards, 2);

    playAllPairs();
    EXPECT_EQ(solver->m_clearedCards, 6);
    // The last pair's bursts run until 0.76 s after its second card; the end check, from
    // 0.25 s on every 0.05 s, finds the end at 0.80 s.
    wait(0.55f);
    EXPECT_EQ(scene.stageEvents, 0);
    EXPECT_FALSE(solver->m_ended);
    EXPECT_EQ(solver->m_removedCards, 4);
    wait(0.02f);
    EXPECT_EQ(solver->m_removedCards, 6);
    EXPECT_EQ(scene.stageEvents, 0);
    wait(0.04f);
    EXPECT_EQ(scene.stageEvents, 1);
    EXPECT_TRUE(solver->m_ended);
    EXPECT_TRUE(solver->m_won);
    EXPECT_EQ(solver->m_moves, 4 + 1 + 4); // c's partner, then two more pairs
    EXPECT_EQ(scene.boardLayer()->getChildrenCount(), 0u);
}

TEST_F(MatchTest, RefusedTouches) {
    struct Case {
        const char* what;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"the card is turning", [&] { board[1]->showCard(0, 0); }},
        {"during the hint", [&] { solver->findHint(); }},
        {"while another card's touch is held",
         [&] { press(centreOf(board[2]->back()).x, centreOf(board[2]->back()).y, 1); }},
        {"a modal layer is over the screen", [&] { scene.touchEnabled = false; }},
        {"the game is paused", [&] { solver->pauseGame(); }},
        {"the game has stopped", [&] { solver->stopGame(); }},
        {"the game has not started", [&] { solver->m_running = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.touchEnabled = true;
        deal(StageSolver::MODE_STAGE, 3u, record(1, 12, 6));
        c.before();
        tapCard(1);
        EXPECT_EQ(solver->m_moves, 0);
        EXPECT_FALSE(solver->m_sel1Set);
        cancel(1);
    }
}

TEST_F(MatchTest, HeldTouchSelectsOnRelease) {
    deal(StageSolver::MODE_STAGE, 3u, record(1, 12, 6));
    const engine::Vec2 at = centreOf(board[0]->back());
    press(at.x, at.y);
    EXPECT_TRUE(solver->m_cardTouch);
    EXPECT_TRUE(board[0]->back()->isPressed());
    move(at.x + 500, at.y); // out and back in
    EXPECT_FALSE(solver->m_cardTouch);
    move(at.x + 1, at.y);
    release(at.x + 1, at.y);
    EXPECT_EQ(solver->m_moves, 1);
    EXPECT_FALSE(solver->m_cardTouch);
    // A touch that is cancelled does not leave the next one refused.
    wait(0.2f);
    const engine::Vec2 other = centreOf(board[1]->back());
    press(other.x, other.y);
    cancel();
    EXPECT_FALSE(solver->m_cardTouch);
    tapCard(1);
    EXPECT_EQ(solver->m_moves, 2);
}

TEST_F(MatchTest, TwoPlayers) {
    deal(StageSolver::MODE_TWO_PLAYERS, 11u);
    ASSERT_EQ(board.size(), 30u);
    GameData& data = scene.data;
    data.player(0)->resetGameTime(30);
    data.player(0)->checkGameTime(0, 12);

    // A pair keeps the turn and restarts both clocks at 5 s.
    tapCard(0);
    wait(0.2f);
    tapCard(partnerOf(0));
    EXPECT_EQ(solver->m_pairScore[0], 2);
    EXPECT_EQ(data.m_turn, 0);
    for (int seat = 0; seat < 2; ++seat) {
        EXPECT_FLOAT_EQ(data.player(seat)->getRemainTime(data.player(seat)->m_playerId), 5.0f);
        EXPECT_TRUE(data.player(seat)->m_clockRunning);
    }
    wait(0.2f);

    // A mismatch passes the turn at once; touches stay off until the turn change has run.
    const int a = firstInPlay(), b = strangerOf(a);
    tapCard(a);
    wait(0.2f);
    tapCard(b);
    EXPECT_EQ(data.m_turn, 1);
    EXPECT_EQ(solver->m_turnHolder, 0);
    wait(0.1f);
    const int c = partnerOf(a) == b ? -1 : partnerOf(a);
    tapCard(c);
    EXPECT_FALSE(solver->m_sel1Set); // refused: it would have been credited to player 1
    wait(0.44f);
    EXPECT_TRUE(scene.effects.empty());
    wait(0.03f);
    EXPECT_EQ(scene.effects, (std::vector<Effect>{{0, 2}}));
    EXPECT_EQ(solver->m_turnHolder, 1);
    EXPECT_FALSE(solver->m_inputOn);
    tapCard(c);
    EXPECT_FALSE(solver->m_sel1Set);

    // The screen's banner ends: player 2 plays, and a pair is theirs.
    solver->resumeGame();
    wait(0.2f); // the mismatched pair has turned back
    tapCard(a);
    wait(0.2f);
    tapCard(c);
    EXPECT_EQ(solver->m_pairScore[1], 2);
    EXPECT_EQ(data.m_turn, 1);
}

TEST_F(MatchTest, TwoPlayerEnd) {
    struct Case {
        int64_t score0, score1;
        int turnHolder;
        bool won;
    };
    // Fewer than 30 cards only arise from other boards, but the rule holds for any count.
    const Case cases[] = {{4, 2, 1, true}, {2, 4, 0, false}, {2, 2, 0, true}, {2, 2, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score0 << ":" << c.score1 << " turn " << c.turnHolder);
        deal(StageSolver::MODE_TWO_PLAYERS, 5u);
        solver->setStageData(record(0, 6, 3));
        solver->m_pairScore[0] = c.score0 - (c.turnHolder == 0 ? 2 : 0);
        solver->m_pairScore[1] = c.score1 - (c.turnHolder == 1 ? 2 : 0);
        solver->m_turnHolder = c.turnHolder;
        solver->m_clearedCards = solver->m_removedCards = 4;
        // The last pair of a 6-card record, taken by the turn holder.
        const int first = 0, second = partnerOf(0);
        tapCard(first);
        wait(0.2f);
        tapCard(second);
        wait(1.0f);
        EXPECT_TRUE(solver->m_ended);
        EXPECT_EQ(solver->m_won, c.won);
    }
}

TEST_F(MatchTest, ArcadeMissStreakAndLevels) {
    deal(StageSolver::MODE_ARCADE, 21u);
    ASSERT_EQ(board.size(), 6u);
    const int a = 0, b = strangerOf(0);
    // Four mismatches in a row: the eighth counted event points at the hint.
    for (int miss = 1; miss <= 4; ++miss) {
        tapCard(a);
        wait(0.2f);
        tapCard(b);
        EXPECT_EQ(scene.hintFocus, miss == 4 ? 1 : 0) << "mismatch " << miss;
        wait(0.8f);
    }
    EXPECT_EQ(solver->m_missStreak, 0);
    tapCard(a);
    EXPECT_EQ(solver->m_missStreak, 1);
    wait(0.2f);
    tapCard(partnerOf(a));
    EXPECT_EQ(solver->m_missStreak, 0);
    EXPECT_EQ(solver->m_arcadeScore, 100);
    wait(0.2f);

    // Cleared: the level goes up, input goes off, the game goes on.
    playAllPairs();
    wait(1.0f);
    EXPECT_EQ(solver->m_arcadeLevel, 1);
    EXPECT_EQ(scene.effects, (std::vector<Effect>{{0, 1}}));
    EXPECT_FALSE(solver->m_inputOn);
    EXPECT_FALSE(solver->m_ended);
    EXPECT_EQ(solver->m_arcadeScore, 300);

    // The screen's level change: the next board must end too.
    solver->setGame();
    solver->resetBoard();
    solver->initBoard();
    board.assign(solver->cards().begin(), solver->cards().end());
    ASSERT_EQ(board.size(), 8u);
    solver->resumeGame();
    playAllPairs();
    wait(1.0f);
    EXPECT_EQ(solver->m_arcadeLevel, 2);
    EXPECT_EQ(scene.effects.size(), 2u);
    EXPECT_EQ(solver->m_arcadeScore, 700);
}

TEST_F(MatchTest, OnlinePairsAreReported) {
    deal(StageSolver::MODE_ONLINE, 9u);
    ASSERT_EQ(board.size(), 20u);
    for (int pair = 1; pair <= 2; ++pair) {
        const int first = firstInPlay();
        tapCard(first);
        wait(0.2f);
        tapCard(partnerOf(first));
        wait(0.2f);
    }
    EXPECT_EQ(scene.multiScores, (std::vector<int>{2, 4}));
}

TEST_F(MatchTest, HintShowsEveryCardAndBlocksInput) {
    deal(StageSolver::MODE_STAGE, 4u, record(2, 20, 10));
    tapCard(0);
    wait(0.2f);
    solver->findHint();
    EXPECT_FALSE(solver->m_inputOn);
    wait(0.14f);
    EXPECT_FALSE(board[5]->m_turning);
    wait(0.02f);
    for (const auto& card : board)
        EXPECT_TRUE(card->m_turning || card->m_faceUp);
    EXPECT_FALSE(solver->m_sel1Set); // the first card is forgotten
    wait(3.2f);
    EXPECT_TRUE(board[5]->m_faceUp);
    EXPECT_FALSE(solver->m_inputOn);
    wait(0.1f); // 3.45 s after the hint
    EXPECT_TRUE(solver->m_inputOn);
    EXPECT_TRUE(solver->m_touchOn);
    wait(0.2f);
    for (const auto& card : board)
        EXPECT_FALSE(card->m_faceUp);
    tapCard(0);
    EXPECT_EQ(solver->m_moves, 2);
}

TEST_F(MatchTest, ShowAllAndHideAll) {
    deal(StageSolver::MODE_STAGE, 4u, record(1, 12, 6));
    solver->stageShowCard(0, 0, true, 0.5f, 0);
    solver->stageHideCard(0, 0, true, 0.8f); // cancelled when the show-all runs
    wait(0.49f);
    EXPECT_FALSE(board[3]->m_turning);
    wait(0.7f);
    for (const auto& card : board)
        EXPECT_TRUE(card->m_faceUp);
    solver->stageHideCard(0, 0, true, 0);
    wait(0.2f);
    for (const auto& card : board)
        EXPECT_FALSE(card->m_faceUp);
    // One card, and nothing while no board is set.
    const Card_Info* one = board[4].get();
    solver->stageShowCard(one->m_row, one->m_col, false, 0, 0);
    wait(0.2f);
    EXPECT_TRUE(one->m_faceUp);
    EXPECT_EQ(std::count_if(board.begin(), board.end(), [](const auto& c) { return c->m_faceUp; }), 1);
    solver->m_boardActive = false;
    EXPECT_EQ(solver->getCardInfo(one->m_row, one->m_col), nullptr);
    solver->stageShowCard(0, 0, true, 0, 0);
    wait(0.2f);
    EXPECT_FALSE(board[0]->m_faceUp);
}

TEST_F(MatchTest, BoardFromAnotherDevice) {
    struct Case {
        const char* what;
        std::vector<int> kinds;
        bool built;
    };
    const Case cases[] = {
        {"a whole board", {1, 2, 3, 3, 2, 1}, true},
        {"extra kinds are ignored", {1, 1, 2, 2, 3, 3, 9}, true},
        {"too few kinds", {1, 1, 2, 2}, false},
        {"kind 0", {0, 0, 2, 2, 3, 3}, false},
        {"kind 29", {29, 29, 2, 2, 3, 3}, false},
        {"an unmatched card", {1, 1, 2, 2, 3, 4}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        solver->resetBoard();
        solver->setStageData(record(0, 6, 3));
        EXPECT_EQ(solver->setBoard(c.kinds), c.built);
        EXPECT_EQ(solver->m_boardActive, c.built);
        ASSERT_EQ(solver->cards().size(), c.built ? 6u : 0u);
        for (size_t i = 0; i < solver->cards().size(); ++i)
            EXPECT_EQ(solver->cards()[i]->m_kind, c.kinds[i]);
    }
}

TEST_F(MatchTest, WholeLargestBoardByTouchesAlone) {
    deal(StageSolver::MODE_STAGE, 108u, record(7, 108, 28));
    ASSERT_EQ(board.size(), 108u);
    playAllPairs();
    wait(1.0f);
    EXPECT_TRUE(solver->m_ended);
    EXPECT_EQ(solver->m_moves, 108);
    EXPECT_EQ(solver->m_removedCards, 108);
    EXPECT_EQ(scene.stageEvents, 1);
}

} // namespace
