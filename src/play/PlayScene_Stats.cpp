// What a finished game adds to the player's statistics.
#include "play/PlayScene.h"

#include "app/GameStats.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"

#include <algorithm>

// Reads the counters straight from the solver, so it has to run before another game resets them.
void PlayScene::recordStats(bool won) {
    if (!m_solver || !m_gameData) return;
    GameStats::Game game;
    game.mode = m_gamemode;
    game.won = won;
    game.turns = m_solver->m_turns;
    switch (m_gamemode) {
    case MODE_STAGE:
        game.pairs = m_solver->m_clearedCards / 2;
        break;
    case MODE_ARCADE:
        game.pairs = m_solver->m_arcadeScore / StageSolver::kArcadePairPoints;
        game.arcadeScore = m_solver->m_arcadeScore;
        // The solver counts levels from 0, the statistics from 1.
        game.arcadeLevel = m_solver->m_arcadeLevel + 1;
        break;
    case MODE_TWO_PLAYERS: // matched cards, two per pair
        game.pairs = (m_solver->m_pairScore[0] + m_solver->m_pairScore[1]) / 2;
        break;
    default: // online: this device's own pairs
        game.pairs = m_solver->m_pairScore[0] / 2;
        break;
    }
    // A negative span counts as 0, and the division drops the remainder: 61999 ms gives 61 s.
    game.seconds = std::max<int64_t>(m_elapsedMs - m_playStartMs, 0) / 1000;
    GameStats::record(game);
}
