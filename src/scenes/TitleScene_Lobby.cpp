// The title screen's side of the game service: sign-in and sign-out, the leaderboard and
// achievement buttons, invitations, errors, and the messages that lead into an online match.
#include "app/AppManager.h"
#include "engine/render/Label.h"
#include "host/HostOps.h"
#include "online/MatchMessage.h"
#include "online/MatchRules.h"
#include "online/RoomEvent.h"
#include "play/PlayScene.h"
#include "rules/PlayerDataInfo.h"
#include "scenes/PlayLink.h"
#include "scenes/TitleScene.h"
#include "ui/TouchSprite.h"

#include <json/value.h>

#include <algorithm>

using namespace engine;

namespace {
// Builds a JSON object with one member, so "googlelogin" goes out as {"cmd":"googlelogin"}. The
// host's return value is dropped and callers carry on at once.
void sendCommand(const char* cmd) {
    Json::Value command(Json::objectValue);
    command["cmd"] = cmd;
    HostOps::kvPlayGameMessage(command); // every outcome that matters comes back as a host text
}
// A localised text with its "|" as line breaks.
std::string lineText(const char* key) {
    // Without a core the text is empty rather than an error, so a notice built from it still
    // appears, only blank. A stored "Line one|Line two" comes back as two lines.
    AppManager* core = AppManager::sharedAppManager();
    std::string s = core ? core->getstringDataStr(key) : std::string();
    std::replace(s.begin(), s.end(), '|', '\n');
    return s;
}
// A missing core counts as signed out, so callers need no null check of their own.
bool signedIn() {
    AppManager* core = AppManager::sharedAppManager();
    return core && core->m_signedIn;
}
} // namespace

void TitleScene::buildOnlineButton() {
    // Between the achievements and the leaderboards: a plate with words, where the side menu's
    // pad icon alone was hard to find.
    m_onlineBtn = addButton(m_titleBg, "common/popup_1.webp", nullptr, 360, 345, &TitleScene::onClick_Online);
    if (!m_onlineBtn) return;
    const Size size = m_onlineBtn->getContentSize();
    m_onlineLabel = Label::createWithSystemFont(lineText("title_online"), "Noto Sans Black", 40);
    if (!m_onlineLabel) return;
    m_onlineLabel->setTextColor(Color4B(107, 63, 36, 255));
    m_onlineLabel->setPosition(size.width / 2, size.height / 2);
    const Size text = m_onlineLabel->getContentSize();
    if (text.width > size.width - 60 && text.width > 0)
        m_onlineLabel->setScale((size.width - 60) / text.width);
    m_onlineBtn->addChild(m_onlineLabel, 1);
}

bool TitleScene::onClick_Online(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("MAIN_ONLINE");
    if (signedIn()) {
        showGplus();
    } else {
        m_quietLogin = false;
        startLogin();
    }
    return true;
}

void TitleScene::resumeLogin() {
    AppManager* core = AppManager::sharedAppManager();
    if (!core || core->m_loginResumed) return;
    core->m_loginResumed = true;
    if (!AppManager::getOnlineOn() || core->m_signedIn) return;
    m_quietLogin = true;
    sendCommand("googlelogin");
}

std::string TitleScene::serviceNoteText(const std::string& note) {
    if (note == "cancelled") return {};
    static const char* const kKnown[] = {"unreachable", "certificate",    "tls",
                                         "refused",     "connectionlost", "elsewhere"};
    for (const char* known : kKnown)
        if (note == known) return lineText((std::string("svc_err_") + known).c_str());
    // No reason given: the game has no service to ask (no relay is set up).
    return lineText("svc_err_unavailable");
}

// Brings the title in line with the sign-in flag as it is now. The login and logout buttons share
// one spot in the slide panel, so exactly one of them may be visible. The four sign-in and
// sign-out outcome handlers all call this.
void TitleScene::checkGoogleLogin() {
    const bool in = signedIn();
    if (m_loginBtn) m_loginBtn->setVisible(!in);
    if (m_logoutBtn) m_logoutBtn->setVisible(in);
    if (m_slideLeaderBtn) m_slideLeaderBtn->setEnabled(in);
    if (m_slideAchievBtn) m_slideAchievBtn->setEnabled(in);
    // The host's answer ends the touch lock that startLogin or onClick_Logout set, without waiting
    // for the timer. Under a modal popup the title stays off.
    if (!isUpLayerExistAndModal()) setTouchInputEnabled(true);
}

// The fallback for a host that gives no answer: touch returns after kLoginLockSeconds even if no
// outcome handler has run.
void TitleScene::changeTouchEnable(float) {
    unschedule(&TitleScene::changeTouchEnable);
    // A popup opened during the lock keeps the title switched off beneath it.
    if (!isUpLayerExistAndModal()) setTouchInputEnabled(true);
}

// Shared by the login button and by the two service buttons when nobody is signed in. Touch is
// switched off first so that a second tap can't send a second request while the host is busy.
void TitleScene::startLogin() {
    setTouchInputEnabled(false);
    scheduleOnce(&TitleScene::changeTouchEnable, kLoginLockSeconds);
    HostOps::hideMidAd();
    HostOps::showAd(0);
    sendCommand("googlelogin");
    // This reads the flag as it stands right after the command is sent. An answer that arrives
    // later goes to onLoginSuccess, which doesn't make this call.
    if (m_isActive && signedIn()) HostOps::plusBtn_visible(true, true);
}

// The click handlers that use gate share this shape: a false result leaves the touch unclaimed,
// and act says whether this very call should do the work. A claimed call without act returns true
// and changes nothing.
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
    AppManager::setOnlineOn(false); // signed out by choice: the next start stays offline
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
    // Two buttons share this handler, and the sender only decides which tracking name is used.
    if (sender == m_slideLeaderBtn)
        track("SIDE_LEADERBOARDS", "SIDEBAR");
    else
        track("MAIN_LEADERBOARDS");
    if (signedIn()) {
        sendCommand("googleleaderboard");
    } else {
        // Remembers what the player asked for, to be carried out by onLoginSuccess: 2 stands for
        // the leaderboard here, 1 for the achievements in onClick_GameAchiv. The numbers must
        // match the tests there.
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

// Answers at most one invitation per call, the one tied to sign-in first. Each flag is cleared
// before its command goes out, so the same invitation isn't accepted twice; if both are set, the
// second waits for the next call.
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
    return MatchRules::strCompareLeftBig(a, b);
}

void TitleScene::onLoginSuccess() {
    m_quietLogin = false;
    AppManager::setOnlineOn(true);
    checkGoogleLogin();
    // Signed in from the title (its button, or again at start): the service bar shows now.
    if (m_isActive)
        HostOps::plusBtn_visible(true, !isUpLayerExistAndModal() && !m_slideOpen && !m_optionOpen);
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
    AppManager* core = AppManager::sharedAppManager();
    const std::string why = serviceNoteText(core ? core->m_serviceNote : std::string());
    if (why.empty()) return;
    // The sign-in the player asked for says why it failed; the one the title made at start only
    // mentions it.
    if (m_quietLogin)
        HostOps::makeToast(why);
    else
        showNotice(why);
    m_quietLogin = false;
}

void TitleScene::onLogoutSuccess() {
    checkGoogleLogin();
    // Signed out without asking: the link went or another machine took over.
    AppManager* core = AppManager::sharedAppManager();
    const std::string note = core ? core->m_serviceNote : std::string();
    if (note == "connectionlost") HostOps::makeToast(serviceNoteText(note));
    if (note == "elsewhere") showNotice(serviceNoteText(note));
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
    // The leading line break puts the text on the second line, so "timeout" shows as [timeout]
    // below an empty line.
    showNotice("\n[" + text + "]");
}

// The opponent's record, sent when the room is set up: the version check, the dealer choice
// and the switch to the play screen. The core has stored the record already.
void TitleScene::onMessage(const std::string& text) {
    AppManager* core = AppManager::sharedAppManager();
    // Both player records are needed because the dealer choice reads them, and outside the title
    // these messages are ignored.
    if (!core || !core->m_titleActive || !core->m_myInfo || !core->m_oppInfo) return;
    const auto message = MatchMessage::read(text);
    if (!message || message->kind != MatchMessage::Kind::SendSaveData) return;
    switch (MatchRules::checkVersion(message->ver)) {
    case MatchRules::Version::Start: {
        // Only a room the service has just announced starts a match: the record a finished game
        // sends afterwards belongs to a room that is gone.
        if (!core->m_roomReady) return;
        // The flag is used up here, so a second record for the same room can't open the play
        // screen again.
        core->m_roomReady = false;
        core->m_oppInfo->m_wins = message->win;
        core->m_oppInfo->m_losses = message->lose;
        core->m_oppInfo->m_country = message->country;
        // The opponent's wins and losses must be stored before this call, because the choice is
        // worked out from both records.
        core->m_isDealer = MatchRules::isDealer(
            {core->m_myInfo->m_wins, core->m_myInfo->m_losses, core->m_myInfo->m_text4},
            {core->m_oppInfo->m_wins, core->m_oppInfo->m_losses, core->m_oppInfo->m_text4});
        setTouchInputEnabled(false);
        PlayLink::open(PlayScene::MODE_ONLINE, 0, 0);
        sendCommand("gamestart");
        break;
    }
    // A refused version leaves the room, then gives touch back and tells the player why; no match
    // state is changed.
    case MatchRules::Version::Refuse:
        sendCommand("leavematch");
        setTouchInputEnabled(true);
        showNotice(lineText("gameprotocolversionerror"));
        break;
    case MatchRules::Version::Ignore:
        break;
    }
}

void TitleScene::onSetData(const std::string& text) {
    AppManager* core = AppManager::sharedAppManager();
    if (!core || !core->m_titleActive) return;
    const auto event = RoomEvent::read(text);
    if (!event) return;
    // Only about a room on its way to a match: the end of a room whose match has been played
    // (both players pressed Menu at once) is old news here.
    if (!core->m_roomEndedEarly) return;
    if (event->kind == RoomEvent::Kind::DisconRoom) showNotice(lineText("roomdisconnected"));
    if (event->kind == RoomEvent::Kind::OppOut) showNotice(lineText("oppout"));
}
