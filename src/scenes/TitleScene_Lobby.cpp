// The title screen's side of the game service: sign-in and sign-out, the leaderboard and
// achievement buttons, invitations, errors, and the messages that lead into an online match.
#include "app/AppManager.h"
#include "host/HostOps.h"
#include "scenes/TitleScene.h"
#include "ui/TouchSprite.h"

#include <json/value.h>

using namespace engine;

namespace {
void sendCommand(const char* cmd) {
    Json::Value command(Json::objectValue);
    command["cmd"] = cmd;
    HostOps::kvPlayGameMessage(command); // every outcome that matters comes back as a host text
}
bool signedIn() {
    AppManager* core = AppManager::sharedAppManager();
    return core && core->m_signedIn;
}
} // namespace

void TitleScene::checkGoogleLogin() {
    const bool in = signedIn();
    if (m_loginBtn) m_loginBtn->setVisible(!in);
    if (m_logoutBtn) m_logoutBtn->setVisible(in);
    if (m_slideLeaderBtn) m_slideLeaderBtn->setEnabled(in);
    if (m_slideAchievBtn) m_slideAchievBtn->setEnabled(in);
    if (!isUpLayerExistAndModal()) setTouchInputEnabled(true);
}

void TitleScene::changeTouchEnable(float) {
    unschedule(&TitleScene::changeTouchEnable);
    // A popup opened during the lock keeps the title switched off beneath it.
    if (!isUpLayerExistAndModal()) setTouchInputEnabled(true);
}

void TitleScene::startLogin() {
    setTouchInputEnabled(false);
    scheduleOnce(&TitleScene::changeTouchEnable, kLoginLockSeconds);
    HostOps::hideMidAd();
    HostOps::showAd(0);
    sendCommand("googlelogin");
    if (m_isActive && signedIn()) HostOps::plusBtn_visible(true, true);
}

bool TitleScene::onClick_Login(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, slideAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("SIDE_LOGIN", "SIDEBAR");
    startLogin();
    return true;
}

bool TitleScene::onClick_Logout(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, slideAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("SIDE_LOGOUT", "SIDEBAR");
    setTouchInputEnabled(false);
    scheduleOnce(&TitleScene::changeTouchEnable, kLoginLockSeconds);
    sendCommand("googlelogout");
    return true;
}

bool TitleScene::onClick_GameLeader(Ref* sender, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, serviceAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    if (sender == m_slideLeaderBtn)
        track("SIDE_LEADERBOARDS", "SIDEBAR");
    else
        track("MAIN_LEADERBOARDS");
    if (signedIn()) {
        sendCommand("googleleaderboard");
    } else {
        m_afterLoginAction = 2;
        startLogin();
        m_afterLogin = true;
    }
    return true;
}

bool TitleScene::onClick_GameAchiv(Ref* sender, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, serviceAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    if (sender == m_slideAchievBtn)
        track("SIDE_ACHIEVEMENTS", "SIDEBAR");
    else
        track("MAIN_ACHIEVEMENTS");
    if (signedIn()) {
        sendCommand("googleachivement");
    } else {
        m_afterLoginAction = 1;
        startLogin();
        m_afterLogin = true;
    }
    return true;
}

void TitleScene::checkGoogleInvite() {
    AppManager* core = AppManager::sharedAppManager();
    if (!core) return;
    if (core->m_loginInvitePending) {
        core->m_loginInvitePending = false;
        sendCommand("gcminviteedok");
    } else if (core->m_invitePending) {
        core->m_invitePending = false;
        sendCommand("googleinviteedok");
    }
}

bool TitleScene::strCompareLeftBig(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<signed char>(b[i]) - '0' < static_cast<signed char>(a[i]) - '0';
    return true;
}

void TitleScene::onLoginSuccess() {
    checkGoogleLogin();
    if (m_afterLogin && signedIn()) {
        if (m_afterLoginAction == 2) sendCommand("googleleaderboard");
        if (m_afterLoginAction == 1) sendCommand("googleachivement");
    }
    m_afterLogin = false;
    m_afterLoginAction = -1;
}

void TitleScene::onLoginFail() {
    checkGoogleLogin();
    m_afterLogin = false;
    m_afterLoginAction = -1;
}

void TitleScene::onLogoutSuccess() {
    checkGoogleLogin();
}

void TitleScene::onLogoutFail() {
    checkGoogleLogin();
}

void TitleScene::onLoginInvited() {
    checkGoogleInvite();
}

void TitleScene::onInvited() {
    checkGoogleInvite();
}

void TitleScene::onError(const std::string& text) {
    setTouchInputEnabled(true);
    showNotice("\n[" + text + "]");
}

// Match messages and room events: a host without a game service sends none, so the title has
// nothing to start here.
void TitleScene::onMessage(const std::string&) {}
void TitleScene::onSetData(const std::string&) {}
