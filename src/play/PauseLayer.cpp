/*
 * Builds the pause menu and carries out its buttons. Each click handler passes through press, then
 * acts at once (sound, continue) or opens a question through confirm, whose Yes runs gameRetry
 * here or an exit on PlayScene. PlayScene::setPaues stacks and removes this layer, and m_playScene
 * points back to that screen until its destructor clears it. In online games a timer on this layer
 * ends a pause that lasts too long by leaving the match.
 */
#include "play/PauseLayer.h"

#include "play/PlayExits.h"
#include "play/PlayScene.h"

#include "app/AppManager.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/scene/Layer.h"
#include "host/HostOps.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"
#include "ui/PopLayer.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"
#include "ui/finishCreate.h"

#include <json/value.h>

using namespace engine;

PauseLayer* PauseLayer::create() {
    auto* layer = new PauseLayer();
    return finishCreate(layer, layer->init());
}

PauseLayer::~PauseLayer() {
    unschedule(&PauseLayer::pauseCheckTimer);
}

namespace {
TouchSprite* menuButton(PauseLayer* layer, Node* panel, float x, float y,
                        bool (PauseLayer::*click)(Ref*, Touch*, tagCLICK_EVENT_ID, int, bool),
                        const char* name) {
    TouchSprite* b = TouchSprite::create("common/popup_1.webp", nullptr, nullptr, layer, click);
    b->setPosition(x, y);
    b->setName(name);
    panel->addChild(b);
    return b;
}
// The label holds two frames, 0 for idle and 1 for pressed, which press switches between.
TiledSprite* buttonLabel(TouchSprite* button, const char* frame0, const char* frame1) {
    TiledSprite* label = TiledSprite::create({frame0, frame1});
    const Size s = button->getContentSize();
    label->setPosition(s.width / 2, s.height / 2);
    button->addChild(label);
    return label;
}
} // namespace

bool PauseLayer::init() {
    if (!KvLayer::init(Color4B(0, 0, 0, 196))) return false;
    NineSliceSprite* panel = NineSliceSprite::create("common/popup_0.webp", Rect(31, 31, 34, 34));
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(360, 640);
    // The panel is drawn, sized to its column: as much frame above the top button as below the
    // bottom one (38 px), so the column sits centred on the screen.
    const bool stageMode = PlayScene::m_gamemode == PlayScene::MODE_STAGE;
    panel->setContentSize(Size(460, stageMode ? 580 : 480));
    addChild(panel);

    // Button centres are 100 apart. The top one is 90 below the panel's upper edge (580 - 490, or
    // 480 - 390), matching the 90 under the continue button.
    m_soundBtn = menuButton(this, panel, 230, stageMode ? 490 : 390, &PauseLayer::OnClick_Sound, "soundBtn");
    m_soundOnIcon = buttonLabel(m_soundBtn, "menu/soundon_0.webp", "menu/soundon_1.webp");
    m_soundOffIcon = buttonLabel(m_soundBtn, "menu/soundoff_0.webp", "menu/soundoff_1.webp");
    m_menuBtn = menuButton(this, panel, 230, stageMode ? 390 : 290, &PauseLayer::OnClick_Menu, "menuBtn");
    m_menuIcon = buttonLabel(m_menuBtn, "menu/menu_0.webp", "menu/menu_1.webp");
    m_stageSelectBtn = menuButton(this, panel, 230, 290, &PauseLayer::OnClick_Stage, "stageSelectBtn");
    m_stageSelectIcon = buttonLabel(m_stageSelectBtn, "menu/stageselect_0.webp", "menu/stageselect_1.webp");
    m_retryBtn = menuButton(this, panel, 230, 190, &PauseLayer::OnClick_Retry, "retryBtn");
    m_retryIcon = buttonLabel(m_retryBtn, "menu/newgame_0.webp", "menu/newgame_1.webp");
    m_continueBtn = menuButton(this, panel, 230, 90, &PauseLayer::OnClick_Continue, "continueBtn");
    m_continueIcon = buttonLabel(m_continueBtn, "menu/continue_0.webp", "menu/continue_1.webp");

    const bool soundOn = AppManager::getSoundOn();
    m_soundOnIcon->setVisible(soundOn);
    m_soundOffIcon->setVisible(!soundOn);
    // Outside stage mode the menu button takes y 290, the same place as this one, so the two must
    // not show together.
    m_stageSelectBtn->setVisible(stageMode);
    return true;
}

// Returns true only for a release inside the button. Otherwise the handler returns handled: true
// while a press inside is still going on, false when the touch is outside or input is off.
bool PauseLayer::press(tagCLICK_EVENT_ID phase, bool inside, std::initializer_list<TiledSprite*> labels,
                       bool& handled) {
    handled = false;
    if (!isTouchInputEnabled()) return false;
    auto show = [&](int frame) {
        for (TiledSprite* l : labels)
            if (l) l->setTileIndex(frame);
    };
    if (!inside) {
        show(0);
        return false;
    }
    handled = true;
    if (phase != CLICK_EVENT_ENDED) {
        show(1);
        return false;
    }
    show(0);
    return true;
}

bool PauseLayer::OnClick_Sound(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool handled;
    if (!press(phase, inside, {m_soundOnIcon, m_soundOffIcon}, handled)) return handled;
    const bool on = !AppManager::getSoundOn();
    AppManager::setSoundOn(on);
    // Music takes the new sound setting rather than flipping its own, so the two agree afterwards
    // even if they differed before.
    AppManager::setMusicOn(on);
    AppManager* app = AppManager::sharedAppManager();
    m_soundOnIcon->setVisible(on);
    m_soundOffIcon->setVisible(!on);
    if (!app) return true;
    // The click can serve as feedback only when sound has just come on; switching off stops the
    // running track instead.
    if (on)
        app->playSoundEffect("BTN_CLICK");
    else
        app->stopBackgroundTrack();
    return true;
}

// With yesOnSelf, Yes runs gameRetry and onYes is ignored, so it may be null. Otherwise onYes is
// called on the play screen, and without a play screen the popup offers only No.
void PauseLayer::confirm(const char* textKey, void (PlayScene::*onYes)(), bool yesOnSelf) {
    AppManager* app = AppManager::sharedAppManager();
    if (app) app->playSoundEffect("BTN_CLICK");
    // The banner gives way to the mid ad while the question is open. showBannerAgain reverses this
    // for No and for a new game; when the screen is left, PlayScene::onExitTransitionStarted hides
    // both.
    HostOps::hideAd();
    HostOps::showMidAd(0);
    PopLayer* pop = PopLayer::create();
    if (!pop) return;
    pop->hide_Back_Btn();
    std::string text = app ? app->getstringDataStr(textKey) : std::string();
    // The string data marks line breaks with a bar: "a|b" appears as two lines.
    for (char& c : text)
        if (c == '|') c = '\n';
    pop->setMessage(text);
    const Size size = pop->getPopSize();
    if (yesOnSelf)
        pop->addYesBtn("common/yes.webp", size.width * 0.75f, 75, this, &PauseLayer::gameRetry);
    else if (m_playScene)
        pop->addYesBtn("common/yes.webp", size.width * 0.75f, 75, m_playScene, onYes);
    pop->addNoBtn("common/no.webp", size.width * 0.25f, 75, this, &PauseLayer::popCancel);
    if (Node* bg = pop->getPopBg()) {
        bg->setAnchorPoint(Vec2(0.5f, 0.5f));
        bg->setPosition(360, 640);
    }
    pop->setName("pauseConfirm");
    addLayer(pop, true, 0);
}

bool PauseLayer::OnClick_Menu(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool handled;
    if (!press(phase, inside, {m_menuIcon}, handled)) return handled;
    confirm("gamegiveup", &PlayScene::OnClick_Pause_GoMenu, false);
    return true;
}

bool PauseLayer::OnClick_Stage(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool handled;
    if (!press(phase, inside, {m_stageSelectIcon}, handled)) return handled;
    confirm("gamegiveup", &PlayScene::OnClick_Pause_GoStage, false);
    return true;
}

bool PauseLayer::OnClick_Retry(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool handled;
    if (!press(phase, inside, {m_retryIcon}, handled)) return handled;
    confirm("gameretry", nullptr, true);
    return true;
}

bool PauseLayer::OnClick_Continue(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool handled;
    if (!press(phase, inside, {m_continueIcon}, handled)) return handled;
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect("BTN_CLICK");
    if (PlayScene::m_gamemode == PlayScene::MODE_ONLINE) stopPauseCheck();
    // Resuming takes this layer off the play screen and restores the state and input saved when
    // the pause began. It does nothing unless the game is in STATE_PAUSE.
    if (m_playScene) m_playScene->setPaues(false);
    return true;
}

void PauseLayer::showBannerAgain() {
    HostOps::hideMidAd();
    // Online games run without a banner, so none comes back there.
    if (PlayScene::m_gamemode != PlayScene::MODE_ONLINE) HostOps::showAd(0);
}

void PauseLayer::popCancel() {
    showBannerAgain();
}

void PauseLayer::gameRetry() {
    showBannerAgain();
    PlayScene* scene = m_playScene;
    if (!scene) return;
    // PlayScene::resetGame does not cancel this timer. Left over from the old game, it could fire
    // during the new one's STATE_START_EFFECT and begin play before the card preview is over.
    scene->unschedule(&PlayScene::changeGameSt);
    scene->unschedule(&PlayScene::hideEffectLayer);
    scene->hideAllEffectLayers();
    scene->m_loadingLayer->setVisible(false);
    scene->m_resultLayer->setVisible(false);
    scene->unschedule(&PlayScene::hideOppWaitEffect);
    if (PlayScene::m_gamemode == PlayScene::MODE_ONLINE) stopPauseCheck();
    // Must come before resetGame: it writes the old game's saved state and input flags back, which
    // would otherwise land on the new game.
    scene->setPaues(false);
    if (PlayScene::m_gamemode == PlayScene::MODE_ONLINE) {
        // An online game cannot simply be dealt again on this side, so the play screen's give-up
        // path takes over and the local reset below is skipped.
        scene->onlineGiveUpFromPause();
        return;
    }
    scene->m_solver->stopGame();
    scene->resetGame();
    // checkStageEvent sets this when a board ends; a new game must not begin with an earlier
    // result.
    scene->m_gameData->m_matchWon = false;
}

// PlayScene::setPaues calls this for online pauses only. The timer belongs to this layer because
// pauseGame holds the play screen's own timers, and each pause gets the full limit again.
void PauseLayer::startPauseCheck() {
    schedule(&PauseLayer::pauseCheckTimer, kPauseLimitSeconds);
}

void PauseLayer::stopPauseCheck() {
    unschedule(&PauseLayer::pauseCheckTimer);
}

void PauseLayer::pauseCheckTimer(float dt) {
    // schedule repeats, so the first call removes the timer and the limit strikes once per pause.
    unschedule(&PauseLayer::pauseCheckTimer);
    if (PlayScene::m_gamemode != PlayScene::MODE_ONLINE || !m_playScene) return;
    AppManager* app = AppManager::sharedAppManager();
    HostOps::makeToast(app ? app->getstringDataStr("pausegametimeerror") : std::string());
    Json::Value msg(Json::objectValue);
    // Has to match RelayWire::kLeaveMatch, the relay's word for leaving a match.
    msg["cmd"] = "leavematch";
    HostOps::kvPlayGameMessage(msg);
    m_playScene->setTouchInputEnabled(false);
    // m_leaving admits one exit only, so a screen change already under way is not started again.
    // Touch is switched off above in either case, keeping the board still during the one-second
    // fade.
    if (!m_playScene->m_leaving) {
        m_playScene->m_leaving = true;
        PlayExits::go(PlayExits::Target::Title, 1.0f);
    }
}
