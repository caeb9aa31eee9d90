// Continuing an interrupted local game: after every resolved turn (and at each arcade level) the
// game is written to its mode's record; the title offers it back; a game that ends by its rules or
// that the player leaves is removed.
#include "play/PlayScene.h"

#include "app/ResumeGame.h"
#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/TouchSprite.h"
#include "util/Log.h"

#include <algorithm>

namespace {
// One slot shared by every PlayScene: continueGame fills it and restoreResume empties it. As a
// function-local static it does not depend on the life of any one scene.
std::unique_ptr<ResumeGame>& pending() {
    static std::unique_ptr<ResumeGame> record;
    return record;
}
} // namespace

void PlayScene::continueGame(const ResumeGame& record) {
    pending() = std::make_unique<ResumeGame>(record);
}

bool PlayScene::hasPendingContinue() {
    return pending() != nullptr;
}

void PlayScene::turnResolved() {
    keepForResume();
}

// Takes a full snapshot of the game; without a solver, game data or a local mode it leaves the
// last record as it was.
void PlayScene::keepForResume() {
    if (!ResumeGame::localMode(m_gamemode) || !m_solver || !m_gameData) return;
    auto record = std::make_unique<ResumeGame>();
    record->mode = m_gamemode;
    record->stage = m_gamemode == MODE_STAGE ? m_stageIdx : 0;
    record->arcadeLevel = m_solver->m_arcadeLevel;
    record->arcadeScore = m_solver->m_arcadeScore;
    record->moves = m_solver->m_moves;
    record->turns = m_solver->m_turns;
    record->kinds = m_solver->boardKinds();
    // Every place starts as taken, and the cards still held by the solver clear theirs. With six
    // places and cards 0 and 4 left, places 1, 2, 3 and 5 stay taken.
    record->taken.assign(record->kinds.size(), true);
    for (const auto& card : m_solver->cards())
        if (card->m_index >= 0 && static_cast<size_t>(card->m_index) < record->taken.size())
            record->taken[static_cast<size_t>(card->m_index)] = false;
    record->pairScore[0] = m_solver->m_pairScore[0];
    record->pairScore[1] = m_solver->m_pairScore[1];
    record->turn = m_gamemode == MODE_TWO_PLAYERS ? (m_gameData->m_turn & 1) : 0;
    record->missStreak = m_solver->m_missStreak;
    record->hintUsed = !m_solver->m_hintReady;
    for (int seat = 0; seat < 2; ++seat) {
        record->elapsed[seat] = m_gameData->player(seat)->m_elapsed;
        record->limit[seat] = m_gameData->player(seat)->m_limit;
    }
    // Saved before the move below, which leaves `record` empty.
    record->save();
    m_lastTurn = std::move(record);
}

void PlayScene::dropResume() {
    m_lastTurn.reset();
    if (ResumeGame::localMode(m_gamemode)) ResumeGame::remove(m_gamemode);
}

// The waiting record is taken out first, so it is used up even if its mode does not match. A
// result of false means that nothing was continued.
bool PlayScene::restoreResume() {
    std::unique_ptr<ResumeGame> record = std::move(pending());
    if (!record || record->mode != m_gamemode || !ResumeGame::localMode(m_gamemode)) return false;
    if (m_gamemode == MODE_STAGE) m_stageIdx = record->stage;
    m_solver->m_arcadeLevel = record->arcadeLevel;
    m_solver->setGame();
    resetBoard();
    if (!m_solver->restoreBoard(record->kinds, record->taken)) {
        // Sane as a file but not a board of this stage (the stage file changed): start afresh.
        Log::warn("resume", "the kept game does not fit stage %d's board; dealing a new one", m_stageIdx);
        resetBoard();
        m_solver->setGame();
        return false;
    }
    // Copied only once the board is accepted, so a refused record leaves no score, moves or clocks
    // in the newly dealt game.
    m_solver->m_arcadeScore = record->arcadeScore;
    m_solver->m_moves = record->moves;
    m_solver->m_turns = record->turns;
    m_solver->m_pairScore[0] = record->pairScore[0];
    m_solver->m_pairScore[1] = record->pairScore[1];
    m_solver->m_missStreak = record->missStreak;
    m_solver->m_hintReady = !record->hintUsed;
    // The turn is held in two places, which must agree.
    m_gameData->m_turn = record->turn;
    m_solver->m_turnHolder = record->turn;
    for (int seat = 0; seat < 2; ++seat) {
        PlayerGameInfo* player = m_gameData->player(seat);
        player->m_limit = record->limit[seat];
        // Elapsed time is cut to the limit and a clock runs only with time left: 70 against a
        // limit of 60 becomes 60 and stays stopped.
        player->m_elapsed = std::min(record->elapsed[seat], record->limit[seat]);
        player->m_clockRunning = player->m_elapsed < player->m_limit;
    }
    if (m_hintBtn) m_hintBtn->setEnabled(m_solver->m_hintReady);
    m_continued = true;
    m_lastTurn = std::move(record);
    player_data_refresh();
    return true;
}
