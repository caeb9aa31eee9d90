// Who holds a card when: resets, stops and the solver's end while cards burst or the hint runs.
// Run under the sanitizers, these also show that nothing is released twice or used after.
#include "BoardFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class OwnershipTest : public BoardFixture {
protected:
    // Takes the first pair on the board; its bursts start 0.25 s later.
    void takePair() {
        const int first = firstInPlay();
        tapCard(first);
        wait(0.2f);
        tapCard(partnerOf(first));
    }
    void playToTheEnd() {
        for (int first = firstInPlay(); first >= 0; first = firstInPlay()) {
            tapCard(first);
            wait(0.2f);
            tapCard(partnerOf(first));
            wait(0.2f);
        }
        wait(1.0f);
    }
    void newBoard() {
        solver->resetBoard();
        solver->initBoard();
        board.assign(solver->cards().begin(), solver->cards().end());
    }
};

TEST_F(OwnershipTest, BurstsCutShortDoNotCountOnTheNextBoard) {
    const auto restart = [this] {
        solver->stopGame();
        solver->resetGame();
        solver->setStageData(record(1, 12, 6));
        newBoard();
        solver->startGame();
    };
    struct Case {
        const char* what;
        int mode;
        float after; // seconds after the pair
        std::function<void()> reset;
    };
    const Case cases[] = {
        {"restart before the bursts start", StageSolver::MODE_STAGE, 0.1f, restart},
        {"restart mid-burst", StageSolver::MODE_STAGE, 0.5f, restart},
        {"new game without a stop, mid-burst", StageSolver::MODE_STAGE, 0.5f,
         [this] {
             solver->resetGame();
             solver->setStageData(record(1, 12, 6));
             newBoard();
             solver->startGame();
         }},
        {"next arcade board mid-burst", StageSolver::MODE_ARCADE, 0.5f,
         [this] {
             solver->setGame();
             newBoard();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deal(c.mode, 13u, record(1, 12, 6));
        takePair();
        wait(c.after);
        c.reset();
        EXPECT_TRUE(solver->burstingCards().empty());
        EXPECT_EQ(scene.boardLayer()->getChildrenCount(), 3u * board.size());
        wait(1.0f);
        EXPECT_EQ(solver->m_removedCards, 0) << "a cancelled burst was counted";
        scene.stageEvents = 0;
        scene.effects.clear();
        playToTheEnd();
        EXPECT_EQ(solver->m_removedCards, static_cast<int64_t>(board.size()));
        if (c.mode == StageSolver::MODE_ARCADE)
            EXPECT_EQ(scene.effects.size(), 1u);
        else
            EXPECT_EQ(scene.stageEvents, 1);
        EXPECT_EQ(scene.boardLayer()->getChildrenCount(), 0u);
    }
}

TEST_F(OwnershipTest, ResetDuringTheHint) {
    deal(StageSolver::MODE_STAGE, 17u, record(1, 12, 6));
    solver->findHint();
    wait(0.1f);
    newBoard();
    wait(0.2f);
    for (const auto& card : board)
        EXPECT_FALSE(card->m_turning || card->m_faceUp) << "the old board's hint showed the new board";
    // The hint's return of input went with the old board; the screen's next start brings it.
    wait(4.0f);
    EXPECT_FALSE(solver->m_inputOn);
    solver->startGame();
    playToTheEnd();
    EXPECT_TRUE(solver->m_ended);
}

TEST_F(OwnershipTest, StopDuringTheHint) {
    deal(StageSolver::MODE_STAGE, 17u, record(1, 12, 6));
    solver->findHint();
    wait(0.1f);
    solver->stopGame();
    wait(4.0f);
    EXPECT_FALSE(solver->m_inputOn);
    EXPECT_FALSE(solver->m_touchOn);
    for (const auto& card : board)
        EXPECT_FALSE(card->m_faceUp);
}

TEST_F(OwnershipTest, SolverGoesMidBurst) {
    deal(StageSolver::MODE_STAGE, 19u, record(1, 12, 6));
    takePair();
    wait(0.5f);
    board.clear();
    solver = nullptr; // the screen is left: the solver is its last holder
    EXPECT_EQ(scene.boardLayer()->getChildrenCount(), 0u);
    wait(1.0f);
    EXPECT_EQ(scene.removedObjects, 0);
}

TEST_F(OwnershipTest, CardOutlivingItsSolverNoLongerCallsIt) {
    deal(StageSolver::MODE_STAGE, 19u, record(1, 12, 6));
    engine::RefPtr<Card_Info> kept = board[0];
    engine::RefPtr<CardSprite> back(kept->back());
    board.clear();
    solver = nullptr;
    EXPECT_EQ(back->getParent(), nullptr);
    scene.boardLayer()->addChild(back.get()); // someone puts the old picture back on screen
    const engine::Vec2 at = centreOf(back.get());
    press(at.x, at.y);
    EXPECT_FALSE(back->isPressed()); // not claimed: nobody to tell
    release(at.x, at.y);
    back->removeFromParent();
    wait(0.2f);
}

} // namespace
