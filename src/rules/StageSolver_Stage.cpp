/*
 * Chooses the stage record for the current mode and makes it playable. Stage games decode theirs
 * from the stage file, arcade takes a table row by level, and the other two modes use fixed
 * boards. Each record passes through setStageData(), which clamps it and lays out the board, so
 * the deal works from the clamped numbers.
 */
#include "rules/StageSolver.h"

#include "rules/SolverScene.h"

#include <algorithm>

namespace {
// Fewer kinds than pairs means repeats: {2, 16, 7} has 8 pairs from 7 kinds, so one kind appears
// on four cards.
struct ArcadeLevel {
    int boardSize, cardCount, kindCount;
};
// Boards grow level by level; every level from the last row on repeats it.
constexpr ArcadeLevel kArcadeLevels[] = {
    {0, 6, 3},   {1, 8, 4},   {1, 12, 6},  {2, 14, 7},  {2, 16, 7},  {2, 18, 8},
    {2, 20, 8},  {2, 20, 9},  {2, 20, 10}, {3, 22, 11}, {3, 24, 11}, {3, 24, 12},
    {3, 26, 12}, {3, 26, 13}, {3, 28, 12}, {3, 28, 13}, {3, 28, 14}, {3, 30, 15},
};
constexpr int kArcadeLevelCount = sizeof kArcadeLevels / sizeof kArcadeLevels[0];

StageData fixedBoard(int boardSize, int cardCount, int kindCount) {
    StageData data;
    data.boardSize = boardSize;
    data.cardCount = cardCount;
    data.kindCount = kindCount;
    return data;
}
} // namespace

StageData StageSolver::arcadeStageData(int64_t level) {
    // With 18 rows, level 25 is clamped to index 17 and a negative level to 0.
    const auto& row = kArcadeLevels[std::clamp<int64_t>(level, 0, kArcadeLevelCount - 1)];
    return fixedBoard(row.boardSize, row.cardCount, row.kindCount);
}

void StageSolver::setGame() {
    // A new board starts without an end found; otherwise the second arcade board could never end.
    m_endPending = false;
    const int mode = gameMode();
    switch (mode) {
    case MODE_STAGE:
        loadStageData(m_scene ? m_scene->stageIndex() : 0);
        if (m_scene && m_scene->getTutorEnd() <= 0) m_scene->setTutorEnd(m_scene->getTutorEnd() + 1);
        // Leaves before the counters below are reset; for stage games zeroGame() has cleared them
        // beforehand.
        return;
    case MODE_ARCADE:
        setStageData(arcadeStageData(m_arcadeLevel));
        break;
    case MODE_TWO_PLAYERS:
        setStageData(fixedBoard(3, 30, 15));
        m_turnHolder = 0;
        break;
    case MODE_ONLINE:
        setStageData(fixedBoard(2, 20, 10));
        break;
    default:
        return;
    }
    // A new board of a running arcade run keeps its score and level.
    discardBursts();
    m_moves = 0;
    m_clearedCards = 0;
    m_removedCards = 0;
    m_pairScore[0] = m_pairScore[1] = 0;
    clearSelections();
}

bool StageSolver::loadStageData(int index) {
    // Without a file the current record and layout stay unchanged.
    if (m_stageFile.empty()) return false;
    StageData record;
    record.setDataByte(reinterpret_cast<const unsigned char*>(m_stageFile.data()), m_stageFile.size(), index);
    setStageData(record);
    return true;
}

void StageSolver::setStageData(const StageData& data) {
    *m_stageData = data;
    StageData& d = *m_stageData;
    // Clamped first because the size decides the card limit.
    d.boardSize = std::clamp(d.boardSize, 0, Board_Coord::kSizeCount - 1);
    const int most = Board_Coord::sizeInfo(d.boardSize).maxCards;
    // 7 becomes 6; -3 becomes -4 and is then raised to 2. An even count lets every card have a
    // partner.
    d.cardCount = std::clamp(d.cardCount - (d.cardCount & 1), 2, most); // & 1 rounds negatives down too
    d.kindCount = std::clamp(d.kindCount, 1, StageData::kMaxKinds);
    m_coord->setCoord(d.boardSize, d.cardCount);
}
