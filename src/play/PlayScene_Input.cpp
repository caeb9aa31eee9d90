// Touches on the board, the back key, the pause button and leaving the screen.
#include "play/PauseLayer.h"
#include "play/PlayExits.h"
#include "play/PlayScene.h"

#include "app/AppManager.h"
#include "engine/input/Touch.h"
#include "host/HostOps.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"

#include <json/value.h>

using namespace engine;

// Turns touches, the back key and the pause button into calls on the solver or on the scene's
// pause and leave steps. Board touches go to the solver in the order they arrive, while presses
// and moves count only in STATE_PLAY. The leave methods run leaveCommon, use m_leaving to do the
// rest once, stop the solver and then hand over to PlayExits through leaveTo.
void PlayScene::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
    if (!isTouchInputEnabled() || getState() != STATE_PLAY) return;
    for (Touch* t : touches)
        m_solver->MouseDown(t, event, t->getLocation());
}

void PlayScene::onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {
    if (!isTouchInputEnabled() || getState() != STATE_PLAY) return;
    for (Touch* t : touches)
        m_solver->MouseMove(t, event, t->getLocation());
}

void PlayScene::onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {
    // No state test here, unlike the other two: a touch that began in play must still reach the
    // solver as a release if the state changed while the finger was down.
    if (!isTouchInputEnabled()) return;
    for (Touch* t : touches)
        m_solver->MouseUp(t, event, t->getLocation());
}

void PlayScene::onKeyReleased(KeyCode code, Event* event) {
    if (code != KeyCode::BACK || !isRunning() || !isKeyInputEnabled()) return;
    const int state = getState();
    // Online play handles the key by itself, whatever the state, so it never reaches the local
    // pause below.
    if (m_gamemode == MODE_ONLINE) {
        onlineBackKey();
        return;
    }
    if (state == STATE_PAUSE) {
        // The key closes the pause only while the pause layer accepts keys itself.
        if (m_pauseLayer && m_pauseLayer->isKeyInputEnabled()) setPaues(false);
    } else if (state == STATE_DONE) {
        OnClick_Stage_End();
    } else if (state == STATE_PLAY) {
        setPaues(true);
    }
}

bool PlayScene::OnClick_Pause(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    const int state = getState();
    if (!isTouchInputEnabled() || state < STATE_PLAY || state > 7) return false;
    // Earlier phases are claimed even with the finger off the button; only the release decides,
    // and a release outside does nothing.
    if (phase != CLICK_EVENT_ENDED) return true;
    if (!inside) return false;
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("BTN_CLICK");
    setPaues(true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Leaving

void PlayScene::leaveCommon() {
    // A result's restart still waiting for its advert would start a game under the fade-out.
    unschedule(&PlayScene::OnClick_playerresult_retry_fullad_timer);
    unschedule(&PlayScene::OnClick_playerresult_next_fullad_timer);
    HostOps::hideMidAd();
    if (m_gamemode != MODE_ONLINE) HostOps::showAd(0);
    setTouchInputEnabled(false);
}

void PlayScene::leaveTo(bool toStageSelect, float fadeSeconds) {
    PlayExits::go(toStageSelect ? PlayExits::Target::StageSelect : PlayExits::Target::Title, fadeSeconds);
}

void PlayScene::OnClick_Stage_End() {
    leaveCommon();
    // A second tap during the fade-out stops here, so the game is not stopped or the screen
    // changed twice.
    if (m_leaving) return;
    m_leaving = true;
    m_solver->stopGame();
    if (m_gamemode == MODE_ONLINE) onlineLeave();
    dropResume(); // a game the player leaves is given up, not interrupted
    // Only a stage game returns to the stage list; other modes go to the title.
    leaveTo(m_gamemode == MODE_STAGE, 1.0f);
}

void PlayScene::OnClick_Menu_End() {
    leaveCommon();
    if (m_leaving) return;
    m_leaving = true;
    m_solver->stopGame();
    if (m_gamemode == MODE_ONLINE) onlineLeave();
    dropResume();
    leaveTo(false, 1.0f);
}

void PlayScene::OnClick_Quit_End() {
    leaveCommon();
    if (m_leaving) return;
    m_leaving = true;
    resumeGame();
    m_solver->stopGame();
    if (!m_gameData->m_matchOver) leaveTo(false, 1.0f);
}

void PlayScene::OnClick_Pause_GoMenu() {
    OnClick_Menu_End();
}

void PlayScene::OnClick_Pause_GoStage() {
    OnClick_Stage_End();
}
