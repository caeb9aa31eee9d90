#pragma once
// The rules engine of one game. This class holds the stage record, the board layout and the
// deal; card objects and match resolution build on it.
#include "rules/Board_Coord.h"
#include "rules/StageData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SolverScene;

class StageSolver {
public:
    // Game modes, as the play screen numbers them.
    enum { MODE_STAGE = 0, MODE_ARCADE = 1, MODE_TWO_PLAYERS = 2, MODE_ONLINE = 3 };

    // The campaign's stage file, found through the asset search paths; the application reads it
    // and hands its bytes to the solver.
    static constexpr const char* kStageFile = "raw/stage_all.dat";

    explicit StageSolver(SolverScene* scene = nullptr);
    virtual ~StageSolver();
    StageSolver(const StageSolver&) = delete;
    StageSolver& operator=(const StageSolver&) = delete;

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

    const StageData& stageData() const { return *m_stageData; }
    const Board_Coord& coord() const { return *m_coord; }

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

private:
    void clearSelections();
};
