#include "rules/StageSolver.h"

StageSolver::StageSolver(SolverScene* scene)
    : m_scene(scene), m_stageData(std::make_unique<StageData>()), m_coord(std::make_unique<Board_Coord>()) {}

StageSolver::~StageSolver() = default;

void StageSolver::clearSelections() {
    m_sel1Row = m_sel1Col = m_sel2Row = m_sel2Col = -1;
    m_sel1Set = m_sel2Set = false;
}
