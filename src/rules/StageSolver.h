#pragma once
// The rules engine of one game: the stage record, the board layout and the deal, the cards still
// on the board, the player's selections with pair and mismatch resolution, the hint and the end
// of the board. It draws nothing itself; it drives the cards and calls the play screen back
// through SolverScene.
//
// Ownership: every card is held by exactly one list. A dealt card sits in the live list; a
// matched card moves to the bursting list until its burst ends, when it is counted as removed
// and released. A reset of the board or of the game, and the solver's destruction, cancel the
// bursts still running and release those cards without counting them.
#include "rules/Board_Coord.h"
#include "rules/StageData.h"

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Event;
class Scheduler;
class Touch;
} // namespace engine

class Card_Info;
class SolverScene;

class StageSolver : public engine::Ref {
public:
    // Game modes, as the play screen numbers them.
    enum { MODE_STAGE = 0, MODE_ARCADE = 1, MODE_TWO_PLAYERS = 2, MODE_ONLINE = 3 };

    // The campaign's stage file, found through the asset search paths; the application reads it
    // and hands its bytes to the solver.
    static constexpr const char* kStageFile = "raw/stage_all.dat";
    // 500 records of 38 bytes and their header; anything near this size is not a stage file.
    static constexpr size_t kMaxStageFileBytes = 1024 * 1024;

    // Timings of the game, in seconds.
    static constexpr float kBurstDelay = 0.25f;         // a pair bursts this long after its second card
    static constexpr float kEndCheckDelay = 0.25f;      // first end check after a pair
    static constexpr float kEndCheckRepeat = 0.05f;     // while bursts still run
    static constexpr float kMismatchTurnBack = 0.56f;   // first card of a mismatch turns back
    static constexpr float kMismatchSecondHold = 0.41f; // second card stays up after its turn
    static constexpr float kMismatchBlinkDelay = 0.15f;
    static constexpr float kTouchReturn = 0.01f;     // touches come back after a mismatch
    static constexpr float kTurnChangeDelay = 0.56f; // two players: the turn banner after a mismatch
    static constexpr float kHintShowDelay = 0.15f;
    static constexpr float kHintHold = 3.0f;
    static constexpr float kHintInputBack = 3.45f;
    static constexpr float kPairTurnLimit = 5.0f; // two players: both clocks after a pair
    static constexpr int64_t kArcadePairPoints = 100;
    static constexpr int kMissStreakHint = 7; // arcade: the eighth miss in a row points at the hint

    // An autoreleased solver.
    static StageSolver* create(SolverScene* scene);
    explicit StageSolver(SolverScene* scene = nullptr);
    ~StageSolver() override;

    // --- Stage record and board numbers (StageSolver_Stage.cpp)
    // Builds this game's record for the current mode and applies it.
    void setGame();
    // The whole stage file that stage games read their records from (empty: none).
    void setStageFile(std::string bytes) { m_stageFile = std::move(bytes); }
    // Decodes record `index` of the stage file and applies it; false when there is no file.
    bool loadStageData(int index);
    // Copies the record and clamps it to something playable, then lays out the board.
    void setStageData(const StageData& data);
    // The record of an arcade level; levels past the table use its last row.
    static StageData arcadeStageData(int64_t level);

    // --- The deal (StageSolver_Deal.cpp)
    // Kinds (1-based) of the current record's cards in card order, drawn from kvutils::rand.
    std::vector<int> dealKinds() const;
    static std::vector<int> dealKinds(int cardCount, int kindCount);

    // --- Cards on the board (StageSolver_Board.cpp)
    // Deals and creates the cards on the screen's board layer.
    void initBoard();
    // Creates the cards with the given kinds (one per card, in card order) without dealing.
    // A list that is not a whole board - fewer kinds than cards, a kind outside 1..28, or a kind
    // on an odd number of cards, which could never be cleared - creates nothing and gives false.
    bool setBoard(const std::vector<int>& kinds);
    // Builds a board that was dealt earlier (setBoard) and takes the `taken` cards off it at once,
    // counted as found, without bursts: a game continued where it was left.
    bool restoreBoard(const std::vector<int>& kinds, const std::vector<bool>& taken);
    // The current board's kinds in card order, as dealt or set.
    const std::vector<int>& boardKinds() const { return m_boardKinds; }
    // Empties the board layer and drops every card, bursting ones included.
    void resetBoard();
    // The live card at (row, col); null when there is none or no board is set.
    Card_Info* getCardInfo(int row, int col) const;
    // Takes the card out of the live list and bursts it after kBurstDelay / `delay`.
    void removeCard(int row, int col);
    void removeCard(Card_Info* card, float delay);
    // Show-all / hide-all when `all`, else the one card at (row, col).
    void stageShowCard(int row, int col, bool all, float delay, float hold);
    void stageHideCard(int row, int col, bool all, float delay);

    // --- Game flow (StageSolver_Game.cpp)
    void initGame();
    void resetGame();
    void startGame();
    void stopGame();
    void pauseGame();
    void resumeGame();
    void endGame(bool won);
    // Touches on the play area outside the cards; they do not change the game.
    bool MouseDown(engine::Touch* touch, engine::Event* event, const engine::Vec2& position);
    void MouseMove(engine::Touch* touch, engine::Event* event, const engine::Vec2& position);
    void MouseUp(engine::Touch* touch, engine::Event* event, const engine::Vec2& position);
    // Hooks the screen may call; the game needs nothing from them.
    void printStageInfo();
    void onTimer(float dt);
    void checkCardPair(float dt);

    // --- Selections and resolution (StageSolver_Match.cpp)
    void setSelCard(int row, int col);
    // Shows every card for kHintHold seconds and blocks input meanwhile.
    void findHint();
    // Whether a card may take a touch now (game running, input and card touches on, the screen's
    // own touch switch on).
    bool cardTouchAllowed() const;
    // A bursting card's burst has ended: count it as removed and release it.
    void cardBurstEnded(Card_Info* card);

    const StageData& stageData() const { return *m_stageData; }
    const Board_Coord& coord() const { return *m_coord; }
    SolverScene* scene() const { return m_scene; }
    const std::vector<engine::RefPtr<Card_Info>>& cards() const { return m_cards; }
    const std::vector<engine::RefPtr<Card_Info>>& burstingCards() const { return m_bursting; }
    int gameMode() const;

    SolverScene* m_scene;
    std::unique_ptr<StageData> m_stageData;
    std::string m_stageFile;
    std::unique_ptr<Board_Coord> m_coord;

    bool m_endPending = false;
    bool m_ended = false;
    bool m_won = false;
    bool m_running = false;
    bool m_inputOn = false;
    bool m_boardActive = false;
    bool m_touchOn = false;
    int64_t m_moves = 0;
    int64_t m_clearedCards = 0;
    int64_t m_removedCards = 0;
    int64_t m_pairScore[2] = {0, 0};
    int64_t m_arcadeScore = 0;
    int m_missStreak = 0;
    int64_t m_arcadeLevel = 0;
    int m_stars = 0;
    int m_sel1Row = -1, m_sel1Col = -1;
    int m_sel2Row = -1, m_sel2Col = -1;
    bool m_sel1Set = false;
    bool m_sel2Set = false;
    bool m_cardTouch = false;
    float m_showAllHold = 0;
    int m_turnHolder = 0;
    bool m_hintReady = false;
    // Resolved turns (two cards) of this game.
    int64_t m_turns = 0;

private:
    void clearSelections();
    void zeroGame();
    void createCard(int kind, int index);
    // Releases the bursting cards without counting them; their bursts stop.
    void discardBursts();
    void discardCards();

    // Resolution steps
    void resolveSelection();
    void countMiss();
    void takePair(Card_Info* first, Card_Info* second);
    void takeMismatch(Card_Info* first, Card_Info* second);

    // One-shot timers bound to the solver; each cancels itself before it acts.
    engine::Scheduler* scheduler();
    void after(void (StageSolver::*fn)(float), float delay);
    void cancel(void (StageSolver::*fn)(float));
    void cancelAllTimers();
    void checkGameEnd(float dt);
    void changeTurnProc(float dt);
    void hintEnd(float dt);
    void touchBack(float dt);
    void showAllCards(float dt);
    void hideAllCards(float dt);

    std::vector<engine::RefPtr<Card_Info>> m_cards;
    std::vector<engine::RefPtr<Card_Info>> m_bursting;
    std::vector<int> m_boardKinds;
    engine::RefPtr<engine::Scheduler> m_scheduler;
};
