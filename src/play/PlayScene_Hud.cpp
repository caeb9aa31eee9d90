// Per-frame work: the clocks, the arcade time-out, the low-time warning, the live stars of a
// stage game, and the head-up display of each mode.
#include "play/PlayNodes.h"
#include "play/PlayScene.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "engine/actions/Actions.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

using namespace engine;
using playnodes::format;

namespace {
// Remaining time in whole milliseconds, as the warning compares it.
int64_t remainMs(float seconds) {
    // The cast drops the fraction, so 0.0004 s becomes 0 ms and already counts as out of time.
    return static_cast<int64_t>(seconds * 1000.0f);
}
} // namespace

// Both limits are inclusive and tested from the best rating down, so star3Moves must not exceed
// star2Moves. With limits 10 and 14, 10 moves give 3 stars, 11 and 14 give 2, and 15 give 1; no
// count gives 0.
int PlayScene::starRating(int64_t moves, int star3Moves, int star2Moves) {
    if (moves <= star3Moves) return 3;
    if (moves <= star2Moves) return 2;
    return 1;
}

// Moves the clocks first and then lets checkTimer draw from them, so the gauge and the warning
// show this frame's time. Seat 0 is the player whose time is displayed and judged; before the
// solver and game data exist there is nothing to do.
void PlayScene::update(float dt) {
    if (!m_solver || !m_gameData) return;
    // Time counts only while the solver both runs and takes input.
    const bool clockRuns = m_solver->m_running && m_solver->m_inputOn;
    PlayerGameInfo* me = m_gameData->player(0);
    PlayerGameInfo* opp = m_gameData->player(1);
    switch (m_gamemode) {
    case MODE_STAGE:
        if (clockRuns) me->checkGameTime(me->m_playerId, dt);
        checkTimer();
        break;
    case MODE_ARCADE: {
        if (clockRuns) {
            me->checkGameTime(me->m_playerId, dt);
            opp->checkGameTime(opp->m_playerId, dt);
        }
        checkTimer();
        const bool timeLeft = me->getRemainTime(me->m_playerId) > 0;
        // Time running out ends the game only on this player's turn; otherwise the test is simply
        // repeated in the next frame.
        if (!timeLeft && m_gameData->isMyturn()) {
            if (m_warningSprite) m_warningSprite->setVisible(false);
            m_timeWarnOn = false;
            unschedule(&PlayScene::timeWarnTimer);
            const int state = m_gameData->m_state;
            // Only a running game ends: the clock stays at zero afterwards, and ending again from
            // the result states would send the game back to its end and never show the result.
            if (!m_gameData->m_matchOver && state == STATE_PLAY && !m_solver->m_ended)
                m_solver->endGame(false);
        }
        break;
    }
    case MODE_ONLINE:
        onlineClockWork(dt);
        break;
    default:
        break;
    }
}

// Tells how many seconds may pass before update() has something to do: 0 means every frame, kNever
// means nothing is due. A running stage clock with 12.5 s left gives 12.5. Any new time-driven
// work in update() must be reflected here too.
float PlayScene::updateQuietFor() const {
    constexpr float kNever = 1e30f;
    if (!m_solver || !m_gameData) return kNever;
    if (m_gameData->m_stateChanged) return 0; // the state timer takes it in the next frame
    const bool clockRuns = m_solver->m_running && m_solver->m_inputOn;
    const PlayerGameInfo* me = m_gameData->player(0);
    switch (m_gamemode) {
    case MODE_STAGE:
        // The stage clock shows nothing: only its end is due. The stars follow the moves (input).
        return clockRuns && me->m_clockRunning ? me->getRemainTime(me->m_playerId) : kNever;
    case MODE_ARCADE:
    case MODE_ONLINE:
        return 0; // the time gauge and the clocks move all the time
    default:
        return kNever;
    }
}

// In stage mode this sets the three live stars from the move count; in arcade and online it drives
// the low-time warning from seat 0's remaining time. Other modes return untouched.
void PlayScene::checkTimer() {
    if (m_gamemode == MODE_STAGE) {
        const StageData& data = m_solver->stageData();
        const int64_t moves = m_solver->m_moves;
        // buildStageHud makes the three icons together, so the first one stands for all.
        if (!m_starIcons[0]) return;
        if (moves <= data.star3Moves) {
            for (auto* icon : m_starIcons)
                icon->setTileIndex(1);
            return;
        }
        // Tile 1 is the star still held, tile 0 the lost one. The old tile is read before it is
        // overwritten, so the animation plays once per loss and not in every frame. With limits 10
        // and 14, move 11 drops the third star and move 15 the second; the first always stays.
        if (moves > data.star2Moves) {
            if (m_starIcons[1]->getTileIndex() == 1) showLostStar(1);
            m_starIcons[0]->setTileIndex(1);
            m_starIcons[1]->setTileIndex(0);
            m_starIcons[2]->setTileIndex(0);
        } else {
            if (m_starIcons[2]->getTileIndex() == 1) showLostStar(2);
            m_starIcons[0]->setTileIndex(1);
            m_starIcons[1]->setTileIndex(1);
            m_starIcons[2]->setTileIndex(0);
        }
        return;
    }
    if (m_gamemode != MODE_ARCADE && m_gamemode != MODE_ONLINE) return;
    PlayerGameInfo* me = m_gameData->player(0);
    const float remain = me->getRemainTime(me->m_playerId);
    if (m_gamemode == MODE_ARCADE && m_timeGaugeFill) {
        // The gauge shrinks by cropping the picture, not by scaling it: a value of 0.5 shows half
        // of kTimeGaugeWidth, and the left anchor keeps that end in place.
        Rect r = m_timeGaugeFill->getTextureRect();
        r.size.width = me->getRemainTimePercent(me->m_playerId) * kTimeGaugeWidth;
        m_timeGaugeFill->setTextureRect(r);
        // Whole seconds, rounded up: "1" until the clock is out.
        if (m_timeLeftLabel)
            m_timeLeftLabel->setString(
                format("%lld", static_cast<long long>((remainMs(remain) + 999) / 1000)));
    }
    const int64_t ms = remainMs(remain);
    // The warning covers 1 to 9999 ms. The flag lets the sound and the timer start on entry only,
    // not in each frame.
    if (ms > 0 && ms < 10000 && !m_timeWarnOn) {
        if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("TIME_WARN");
        if (m_warningSprite) m_warningSprite->setVisible(true);
        m_timeWarnOn = true;
        m_timeWarnPhase = 0;
        schedule(&PlayScene::timeWarnTimer, 0.5f);
    } else if ((ms <= 0 || ms >= 10000) && m_timeWarnOn) {
        // Leaving the range at either end clears the flag, so after bonus time lifts the clock to
        // 10 s or more the warning can sound again.
        if (m_warningSprite) m_warningSprite->setVisible(false);
        m_timeWarnOn = false;
        unschedule(&PlayScene::timeWarnTimer);
    }
    if (m_gamemode == MODE_ONLINE) refreshOnlineTime(remain);
}

void PlayScene::timeWarnTimer(float dt) {
    // With a tick of 0.5 s the phase goes 0.5, 1.0 and then back to 0 in place of 1.5.
    m_timeWarnPhase += dt;
    if (m_timeWarnPhase >= 1.5f) m_timeWarnPhase = 0;
}

// Lays a passing copy of the star over the icon, using the icon's own position in their shared
// parent; the copy removes itself after 1.5 s. The caller switches the icon's tile itself, and the
// index must name a built icon.
void PlayScene::showLostStar(int index) {
    TiledSprite* icon = m_starIcons[index];
    Sprite* star =
        playnodes::sprite("game/star_0.webp", m_starBg, icon->getPositionX(), icon->getPositionY());
    if (star) {
        star->setName("lostStar");
        // It swells as it fades, or only fades for a player who asked for less motion.
        FiniteTimeAction* fade = FadeTo::create(1.5f, 0);
        if (!AppManager::getReducedMotion()) fade = Spawn::create({ScaleTo::create(1.5f, 2.5f), fade});
        star->runAction(Sequence::create({fade, RemoveSelf::create()}));
    }
    player_data_refresh();
    showHintFocus();
}

// Rewrites the texts and the hint button from the current solver state, so it may be called
// repeatedly and at any time. Labels are tested for null because each mode builds only its own.
void PlayScene::player_data_refresh() {
    if (!m_solver || !m_gameData) return;
    switch (m_gamemode) {
    case MODE_STAGE: {
        // Stages count from 0 inside and from 1 on screen: index 0 shows "1".
        if (m_stageNumLabel) m_stageNumLabel->setString(format("%d", m_stageIdx + 1));
        if (m_scoreLabel) m_scoreLabel->setString(format("%lld", static_cast<long long>(m_solver->m_moves)));
        const int64_t best =
            saveData() ? saveData()->getSingleStageScore(m_gamemode, m_levelIdx, m_stageIdx) : 0;
        if (m_bestLabel) m_bestLabel->setString(format("%lld", static_cast<long long>(best)));
        if (m_hintBtn) m_hintBtn->setEnabled(m_solver->m_hintReady);
        break;
    }
    case MODE_ARCADE:
        if (m_stageNumLabel)
            m_stageNumLabel->setString(format("%lld", static_cast<long long>(m_solver->m_arcadeLevel + 1)));
        if (m_scoreLabel)
            m_scoreLabel->setString(format("%lld", static_cast<long long>(m_solver->m_arcadeScore)));
        if (m_hintBtn) m_hintBtn->setEnabled(m_solver->m_hintReady);
        break;
    case MODE_TWO_PLAYERS:
        refreshTurnIndicators();
        break;
    case MODE_ONLINE:
        refreshOnlineHud();
        break;
    default:
        break;
    }
}

void PlayScene::player_CardOpenAni() {
    if (m_gamemode != MODE_STAGE || !m_scoreIcon || AppManager::getReducedMotion()) return;
    // Cards opened in quick succession restart the pulse and do not stack it. It ends at 0.7, the
    // resting scale buildStageHud gives the icon.
    m_scoreIcon->stopAllActions();
    m_scoreIcon->runAction(Sequence::create(
        {ScaleTo::create(0.15f, 1.0f), DelayTime::create(0.01f), ScaleTo::create(0.15f, 0.7f)}));
}
