#pragma once
// A headless engine with the committed pictures, a recording play screen whose board layer is in
// the running scene, and a solver on it. deal() sets up a board from a fixed seed and starts the
// game; tapCard() touches a card where a player would, through the event dispatcher.
#include "rules/Card_Info.h"
#include "rules/StageSolver.h"

#include "TestSolverScene.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"
#include "support/ScreenshotFixture.h"
#include "util/kvutils.h"

#include <vector>

template <class Base> class BoardFixtureOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setAssetRoot(VELUMI_ASSET_DIR);
        files->setGameSearchPaths();
        this->runScene()->addChild(scene.boardLayer());
        // The fixture is the solver's only holder, so dropping it destroys the solver at once.
        solver = new StageSolver(&scene);
        solver->release();
    }
    void TearDown() override {
        board.clear();
        solver = nullptr;
        Base::TearDown(); // HeadlessFixture's reset ends the file lookup with the rest
    }

    static StageData record(int size, int cards, int kinds) {
        StageData d;
        d.boardSize = size;
        d.cardCount = cards;
        d.kindCount = kinds;
        return d;
    }

    // A new game of `mode`. A stage game plays the given record; the other modes their own
    // board. Returns the deal computed beforehand from the same seed.
    std::vector<int> deal(int mode, unsigned seed, StageData stageRecord = record(0, 6, 3)) {
        scene.mode = mode;
        solver->resetGame();
        if (mode == StageSolver::MODE_STAGE) solver->setStageData(stageRecord);
        kvutils::srand(seed);
        std::vector<int> expected = solver->dealKinds();
        kvutils::srand(seed);
        solver->resetBoard();
        solver->initBoard();
        board.assign(solver->cards().begin(), solver->cards().end());
        solver->startGame();
        return expected;
    }

    // The picture of the card a player sees, touched at its centre.
    void tapCard(const Card_Info* card) { this->tapNode(visiblePicture(card)); }
    void tapCard(int index) { tapCard(board.at(static_cast<size_t>(index)).get()); }
    static const engine::Node* visiblePicture(const Card_Info* card) {
        return card->face()->isVisible() ? static_cast<const engine::Node*>(card->face()) : card->back();
    }

    // Index in the board of another card of the same kind still in play, or -1.
    int partnerOf(int index) const {
        for (size_t j = 0; j < board.size(); ++j)
            if (static_cast<int>(j) != index &&
                board[j]->m_kind == board[static_cast<size_t>(index)]->m_kind && inPlay(static_cast<int>(j)))
                return static_cast<int>(j);
        return -1;
    }
    // Index of a card in play of another kind than card `index`, or -1.
    int strangerOf(int index) const {
        for (size_t j = 0; j < board.size(); ++j)
            if (board[j]->m_kind != board[static_cast<size_t>(index)]->m_kind && inPlay(static_cast<int>(j)))
                return static_cast<int>(j);
        return -1;
    }
    bool inPlay(int index) const {
        const Card_Info* c = board.at(static_cast<size_t>(index)).get();
        return solver->getCardInfo(c->m_row, c->m_col) == c;
    }
    int firstInPlay() const {
        for (size_t j = 0; j < board.size(); ++j)
            if (inPlay(static_cast<int>(j))) return static_cast<int>(j);
        return -1;
    }

    // Times in these tests are exact to a hundredth of a second.
    static constexpr float kTick = 0.01f;
    void wait(float seconds) { this->advance(seconds, kTick); }

    TestSolverScene scene;
    engine::RefPtr<StageSolver> solver;
    // Every card dealt, in card order, including those that have left the board since.
    std::vector<engine::RefPtr<Card_Info>> board;
};

using BoardFixture = BoardFixtureOn<testsupport::HeadlessFixture>;
// The same, drawing every frame.
using DrawnBoardFixture = BoardFixtureOn<testsupport::ScreenshotFixture>;
