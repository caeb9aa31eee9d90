/*
 * Turns taps on cards into moves, pairs, mismatches and the end of the game. setSelCard stores the
 * first or second choice and resolveSelection acts on it, handing two open cards to takePair or
 * takeMismatch. Those two change the score or the turn and leave the rest to timers: checkGameEnd
 * after a pair, touchBack or changeTurnProc after a mismatch. m_touchOn and m_inputOn gate the
 * taps throughout, and both must be on for a choice to count.
 */
#include "rules/StageSolver.h"

#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/SolverScene.h"

namespace {
constexpr const char* kSoundSelect = "CARD_SEL";
constexpr const char* kSoundWrong = "CARD_WRONG";
} // namespace

// Without a scene the flags alone decide; with one, the scene must accept touches as well.
bool StageSolver::cardTouchAllowed() const {
    return m_touchOn && m_inputOn && m_running && !m_ended && (!m_scene || m_scene->isSceneTouchEnabled());
}

void StageSolver::setSelCard(int row, int col) {
    if (m_ended || !m_running || !m_inputOn || !m_touchOn) return;
    // An empty place or a card already bursting is ignored, so the selection stays unchanged.
    if (!getCardInfo(row, col)) return;
    if (m_sel1Set) {
        m_sel2Row = row;
        m_sel2Col = col;
        m_sel2Set = true;
    } else {
        m_sel1Row = row;
        m_sel1Col = col;
        m_sel1Set = true;
    }
    resolveSelection();
    if (m_scene) m_scene->player_data_refresh();
}

void StageSolver::resolveSelection() {
    Card_Info* first = getCardInfo(m_sel1Row, m_sel1Col);
    if (m_sel2Set && !first) {
        // The first card has left the board since it was chosen; start again from this one.
        m_sel1Row = m_sel2Row;
        m_sel1Col = m_sel2Col;
        m_sel2Row = m_sel2Col = -1;
        m_sel2Set = false;
        first = getCardInfo(m_sel1Row, m_sel1Col);
    }
    if (!first) {
        clearSelections();
        return;
    }

    if (!m_sel2Set) {
        first->showCard(0, 0);
        // Each opened card is a move, and a turn is counted when two different cards are open.
        // Opening A and then B therefore adds 2 to m_moves and 1 to m_turns.
        ++m_moves;
        if (m_scene) {
            m_scene->player_CardOpenAni();
            m_scene->playEffect(kSoundSelect);
        }
        if (gameMode() == MODE_ARCADE) countMiss();
        return;
    }

    if (m_sel2Row == m_sel1Row && m_sel2Col == m_sel1Col) {
        // The same card again turns back and costs nothing.
        first->hideCard(0);
        if (m_scene) m_scene->playEffect(kSoundSelect);
        clearSelections();
        return;
    }

    Card_Info* second = getCardInfo(m_sel2Row, m_sel2Col);
    ++m_moves;
    if (m_scene) m_scene->player_CardOpenAni();
    ++m_turns;
    if (first->m_kind == second->m_kind)
        takePair(first, second);
    else
        takeMismatch(first, second);
    clearSelections();
    // m_clearedCards already includes a pair taken just now, while m_removedCards lags behind
    // until the bursts end. The last pair of the board therefore skips this call.
    if (m_scene && m_clearedCards < m_stageData->cardCount) m_scene->turnResolved();
}

void StageSolver::countMiss() {
    // The hint comes on the call after the streak has reached the limit: with a limit of 3, three
    // calls raise it to 3 and the fourth shows the hint and starts again from 0. Arcade mode calls
    // this for a first card as well as for a mismatch.
    if (m_missStreak >= kMissStreakHint) {
        m_missStreak = 0;
        if (m_scene) m_scene->showHintFocus();
    } else {
        ++m_missStreak;
    }
}

void StageSolver::takePair(Card_Info* first, Card_Info* second) {
    removeCard(first, kBurstDelay);
    second->showCard(0, 0);
    removeCard(second, kBurstDelay);
    // Cleared cards are counted at once, removed ones as each burst ends. The gap between the two
    // tells checkGameEnd that cards are still bursting.
    m_clearedCards += 2;

    GameData* data = m_scene ? m_scene->gameData() : nullptr;
    switch (gameMode()) {
    case MODE_ARCADE:
        m_arcadeScore += kArcadePairPoints;
        m_missStreak = 0;
        break;
    case MODE_TWO_PLAYERS: {
        const int player1 = data ? data->player(0)->m_playerId : 0;
        // The score counts cards, so a pair is worth 2. m_turnHolder is not changed here, so a
        // pair does not pass the turn.
        m_pairScore[m_turnHolder == player1 ? 0 : 1] += 2;
        if (data) {
            data->player(0)->resetGameTime(kPairTurnLimit);
            data->player(1)->resetGameTime(kPairTurnLimit);
        }
        break;
    }
    case MODE_ONLINE:
        m_pairScore[0] += 2;
        if (m_scene) m_scene->checkMultiEvent(false, static_cast<int>(m_pairScore[0]), "");
        break;
    default:
        break;
    }
    after(&StageSolver::checkGameEnd, kEndCheckDelay);
}

void StageSolver::takeMismatch(Card_Info* first, Card_Info* second) {
    first->hideCard(kMismatchTurnBack);
    second->showCard(0, kMismatchSecondHold);
    first->wrongAni(kMismatchBlinkDelay);
    second->wrongAni(kMismatchBlinkDelay);
    if (m_scene) m_scene->playEffect(kSoundWrong);

    m_touchOn = false;
    if (gameMode() == MODE_TWO_PLAYERS) {
        // Touches stay off until the turn has changed hands (the screen turns them on when its
        // turn banner ends): a pair taken in between would be credited to the wrong player.
        if (GameData* data = m_scene ? m_scene->gameData() : nullptr) data->changeTurn();
        after(&StageSolver::changeTurnProc, kTurnChangeDelay);
    } else {
        after(&StageSolver::touchBack, kTouchReturn);
    }
    if (gameMode() == MODE_ARCADE) countMiss();
}

void StageSolver::touchBack(float) {
    cancel(&StageSolver::touchBack);
    // m_inputOn is left alone, so a pause that began in the meantime still blocks the cards.
    m_touchOn = true;
}

void StageSolver::changeTurnProc(float) {
    cancel(&StageSolver::changeTurnProc);
    m_inputOn = m_touchOn = false;
    // takeMismatch has already called changeTurn, so m_turn names the next player by now. Without
    // game data the holder stays the same.
    if (GameData* data = m_scene ? m_scene->gameData() : nullptr) m_turnHolder = data->m_turn;
    if (m_scene) {
        m_scene->showEffectLayer(0, 2);
        m_scene->player_data_refresh();
    }
}

void StageSolver::checkGameEnd(float) {
    cancel(&StageSolver::checkGameEnd);
    // With 6 cards cleared and 4 removed, one pair is still bursting, so the check is repeated
    // later. At 6 and 6 on a board of 20 it stops, and the next pair schedules it anew.
    if (m_removedCards != m_clearedCards) {
        after(&StageSolver::checkGameEnd, kEndCheckRepeat);
        return;
    }
    if (m_removedCards != m_stageData->cardCount || m_ended || m_endPending) return;
    // Keeps a second check from ending the same board twice. zeroGame resets it.
    m_endPending = true;
    switch (gameMode()) {
    case MODE_ARCADE:
        ++m_arcadeLevel;
        m_inputOn = m_touchOn = false;
        if (m_scene) m_scene->showEffectLayer(0, 1);
        break;
    case MODE_TWO_PLAYERS: {
        if (m_pairScore[0] != m_pairScore[1]) {
            endGame(m_pairScore[0] > m_pairScore[1]);
        } else {
            // A tie goes to the player who took the last pair.
            GameData* data = m_scene ? m_scene->gameData() : nullptr;
            endGame(m_turnHolder == (data ? data->player(0)->m_playerId : 0));
        }
        break;
    }
    default:
        endGame(true);
        break;
    }
}

void StageSolver::findHint() {
    if (m_boardActive && !m_ended) {
        m_showAllHold = kHintHold;
        after(&StageSolver::showAllCards, kHintShowDelay);
    }
    // Input stays off until hintEnd, so no card can be chosen while the hint is on its way.
    m_inputOn = m_touchOn = false;
    after(&StageSolver::hintEnd, kHintInputBack);
}

void StageSolver::hintEnd(float) {
    cancel(&StageSolver::hintEnd);
    m_inputOn = m_touchOn = true;
    m_cardTouch = false;
}
