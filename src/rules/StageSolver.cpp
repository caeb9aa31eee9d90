/*
 * Sets up and tears down the solver and supplies the timer helpers that the game flow runs on.
 * after() arms a callback on the scheduler, while cancel() and cancelAllTimers() act only on a
 * scheduler already fetched, so cancelling never brings one up.
 */
#include "rules/StageSolver.h"

#include "rules/Card_Info.h"
#include "rules/SolverScene.h"

#include "engine/app/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>

StageSolver* StageSolver::create(SolverScene* scene) {
    return engine::autoreleased(new StageSolver(scene));
}

StageSolver::StageSolver(SolverScene* scene)
    : m_scene(scene), m_stageData(std::make_unique<StageData>()), m_coord(std::make_unique<Board_Coord>()) {}

StageSolver::~StageSolver() {
    cancelAllTimers();
    discardCards();
    discardBursts();
}

int StageSolver::gameMode() const {
    return m_scene ? m_scene->gameMode() : MODE_STAGE;
}

void StageSolver::clearSelections() {
    m_sel1Row = m_sel1Col = m_sel2Row = m_sel2Col = -1;
    m_sel1Set = m_sel2Set = false;
}

// ---------------------------------------------------------------------------------------------
// Timers. The scheduler is taken on first use, so a solver that only computes boards (tools,
// benchmarks of the deal) never brings up the engine.

engine::Scheduler* StageSolver::scheduler() {
    if (!m_scheduler) m_scheduler = engine::Director::getInstance()->getScheduler();
    return m_scheduler.get();
}

// Drops a pending run of the same callback first, so each callback has at most one deadline and
// the newest call wins. It fires once; a negative delay counts as zero.
void StageSolver::after(void (StageSolver::*fn)(float), float delay) {
    cancel(fn);
    scheduler()->schedule(fn, this, 0.0f, 0u, std::max(delay, 0.0f), false);
}

void StageSolver::cancel(void (StageSolver::*fn)(float)) {
    if (m_scheduler) m_scheduler->unschedule(fn, this);
}

void StageSolver::cancelAllTimers() {
    if (m_scheduler) m_scheduler->unscheduleAllForTarget(this);
}
