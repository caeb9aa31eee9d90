#include "rules/StageSolver.h"

#include "rules/SolverScene.h"

void StageSolver::initGame() {
    zeroGame();
    setGame();
}

void StageSolver::resetGame() {
    zeroGame();
    setGame();
}

void StageSolver::zeroGame() {
    // Bursts of the previous game must not count as removed cards of this one.
    discardBursts();
    m_endPending = m_ended = m_won = m_running = m_inputOn = m_boardActive = m_touchOn = false;
    m_moves = m_clearedCards = m_removedCards = 0;
    m_pairScore[0] = m_pairScore[1] = 0;
    m_arcadeScore = 0;
    m_missStreak = 0;
    m_arcadeLevel = 0;
    m_stars = 0;
    clearSelections();
    m_cardTouch = false;
    m_showAllHold = 0;
    m_turnHolder = 0;
    m_hintReady = true;
    m_turns = 0;
}

void StageSolver::startGame() {
    m_cardTouch = false;
    m_ended = m_won = false;
    m_running = m_inputOn = m_touchOn = m_hintReady = true;
}

void StageSolver::stopGame() {
    m_touchOn = m_cardTouch = m_hintReady = false;
    m_ended = true;
    m_won = m_running = m_inputOn = false;
    cancelAllTimers();
}

void StageSolver::pauseGame() {
    m_inputOn = m_touchOn = false;
}

void StageSolver::resumeGame() {
    m_inputOn = m_touchOn = true;
    m_cardTouch = false;
}

void StageSolver::endGame(bool won) {
    m_inputOn = m_running = m_touchOn = m_cardTouch = m_hintReady = false;
    m_won = won;
    m_ended = true;
    // Cancelled before the screen hears of the end, so whatever the screen asks of the solver
    // in answer (a preview, a new board) is not cancelled with the old game's timers.
    cancelAllTimers();
    if (m_scene) m_scene->checkStageEvent();
}

bool StageSolver::MouseDown(engine::Touch*, engine::Event*, const engine::Vec2&) {
    return m_running && m_inputOn && !m_ended;
}

void StageSolver::MouseMove(engine::Touch*, engine::Event*, const engine::Vec2&) {}

void StageSolver::MouseUp(engine::Touch*, engine::Event*, const engine::Vec2&) {}

void StageSolver::printStageInfo() {}

void StageSolver::onTimer(float) {}

void StageSolver::checkCardPair(float) {}
