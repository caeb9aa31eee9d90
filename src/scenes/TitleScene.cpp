/*
 * Builds the title screen and ties it to the app's shared services while it is showing. init
 * creates the panels and buttons, then decides which of them this platform and the settings allow.
 * scene() registers the layer for game service events; onEnterTransitionFinished starts the music
 * and makes it the main layer, and onExitTransitionStarted undoes all of this, with the destructor
 * as a second chance. Click handlers pass through gate first and act only when the touch ends.
 * m_isActive is true between the two transitions and decides whether panels may change the service
 * bar.
 */
#include "scenes/TitleScene.h"

#include "app/AppManager.h"
#include "app/SaveData.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Label.h"
#include "engine/render/NineSliceSprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "host/HostOps.h"
#include "scenes/PlayLink.h"
#include "scenes/StageScene.h"
#include "ui/KeyFocus.h"
#include "ui/PopLayer.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"
#include "ui/finishCreate.h"

#include <algorithm>

using namespace engine;

namespace {

// The buttons bob up and down forever: to `a` in 0.5 s, a short rest, to `b` in 0.5 s.
// With less motion asked for they stand still.
void bob(Node* node, Vec2 a, Vec2 b) {
    // A button that could not be created arrives here as null and is skipped.
    if (!node || AppManager::getReducedMotion()) return;
    node->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(0.5f, a), DelayTime::create(0.05f), MoveTo::create(0.5f, b)})));
}

} // namespace

// Puts the buttons at their middle positions before moving them, so with reduced motion they rest
// there. The stage button swings between 779 and 775 around its rest at 777.
void TitleScene::startBobbing() {
    const std::pair<Node*, Vec2> rests[] = {
        {m_stageBtn, Vec2(194, 777)}, {m_arcadeBtn, Vec2(542, 777)}, {m_p2pBtn, Vec2(360, 512)}};
    for (const auto& [node, at] : rests)
        if (node) node->setPosition(at);
    // The stage button goes up first and the arcade button beside it goes down first, so the two
    // move against each other.
    bob(m_stageBtn, Vec2(194, 779), Vec2(194, 775));
    bob(m_arcadeBtn, Vec2(542, 775), Vec2(542, 779));
    bob(m_p2pBtn, Vec2(360, 510), Vec2(360, 514));
}

Scene* TitleScene::scene() {
    Scene* scene = Scene::create();
    // The listener is registered here and not in init, so a layer made through create() alone gets
    // no service events. The manager's m_titleActive is already true before the fade in has ended.
    scene->setName(kSceneName);
    if (TitleScene* layer = create()) {
        scene->addChild(layer, 0);
        if (AppManager* core = AppManager::sharedAppManager()) {
            core->addKvPlayGameListener(layer);
            core->m_titleActive = true;
        }
    }
    return scene;
}

TitleScene* TitleScene::create() {
    auto* layer = new TitleScene();
    return finishCreate(layer, layer->init());
}

TitleScene::~TitleScene() {
    unscheduleAllCallbacks();
    if (AppManager* core = AppManager::sharedAppManager()) {
        core->stopBackgroundTrack();
        // A title that never began to leave (torn down with the program) still unhooks itself.
        core->removeKvPlayGameListener(this);
        // Cleared only if it still points here; a screen that has already taken over as main layer
        // keeps its place.
        if (core->getMainLayer() == this) core->setMainLayer(nullptr);
    }
    HostOps::hideMidAd();
}

bool TitleScene::init() {
    if (!KvLayer::init()) return false;
    setName(kSceneName);
    m_slideOpen = m_slideMoving = m_optionOpen = m_quitOpen = false;

    // A save that knows fewer campaign stages than the campaign has gets the rest, locked.
    if (AppManager* core = AppManager::sharedAppManager(); core && core->m_saveData) {
        // With 120 stages known, stages 120 to 499 are written as locked and the save is stored.
        // With 500 known nothing is touched. The max keeps a negative count from becoming a
        // negative stage index.
        const int known = AppManager::getStageTotalMapCnt(0);
        if (known <= 499) {
            for (int stage = std::max(known, 0); stage <= 499; ++stage)
                core->m_saveData->setSingleStageLocked(0, 0, stage, 1);
            core->saveSaveData();
        }
    }

    buildMainScreen();
    buildOnlineButton();
    addStatsButton();
    buildSlideMenu();
    buildOptionPanel();
    buildAudioPanel();

    AppManager* core = AppManager::sharedAppManager();
    // No manager counts as hidden, so both promotion buttons stay away in that case.
    const bool promoHidden = !core || core->m_promoHidden;
    if (m_moreGamesBtn) m_moreGamesBtn->setVisible(!promoHidden);
    if (m_moreBtn) m_moreBtn->setVisible(!promoHidden);

    // The social button and the video button take turns from one visit to the next. A button
    // with nowhere to go on this platform is not shown at all: it would do nothing.
    const bool social = hasSocialPage(), channel = !HostOps::linkUnavailable("channel");
    // With both links available the stored flag picks one. With only the channel, video is true
    // and its button shows; with only the social page, video is false and the social button shows;
    // with neither, both stay hidden.
    const bool video = social && channel ? AppManager::getYoutubeShowOn() : channel;
    if (m_facebookBtn) m_facebookBtn->setVisible(social && !video);
    if (m_youtubeBtn) m_youtubeBtn->setVisible(channel && video);
    // Flipped on each init, after it was read above, so this visit keeps its choice and the next
    // one gets the other.
    AppManager::setYoutubeShowOn(!AppManager::getYoutubeShowOn());
    if (m_shareBtn) m_shareBtn->setVisible(!HostOps::linkUnavailable("share"));
    if (m_reviewBtn) m_reviewBtn->setVisible(!HostOps::linkUnavailable("market"));
    if (m_optionSocialBtn) m_optionSocialBtn->setVisible(social);
    if (m_helpBtn) m_helpBtn->setVisible(!SettingsStore::getInstance()->getText(kHelpSiteKey, "").empty());
    // Comes after the visibility of the option buttons is settled.
    layoutOptionPanel();

    const bool sound = AppManager::getSoundOn();
    if (m_soundOnIcon) m_soundOnIcon->setVisible(sound);
    if (m_soundOffIcon) m_soundOffIcon->setVisible(!sound);

    // From here the screen is put into its closed state: options hidden, dimming off, and the
    // slide panel parked at its closed position and fully transparent.
    hideOption();
    if (m_slideDim) m_slideDim->setVisible(false);
    if (m_slidePanel) {
        m_slidePanel->setPosition(kSlideClosedX, kSlideY);
        m_slidePanel->setOpacity(0);
    }
    checkGoogleLogin();

    // No cross-promotion picture on this platform: the view event names none.
    HostOps::sendTrackerInfo("TITLE", "GKELVRALINK", "VIEW", "");
    HostOps::sendTrackerScreenInfo("TITLE");
    return true;
}

// Clicks come back to this layer through the given member function. A null pressed picture means
// the button makes its own selected look. Returns null if the button can't be created, which is
// why init tests each pointer before using it.
TouchSprite* TitleScene::addButton(Node* parent, const char* normal, const char* pressed, float x, float y,
                                   bool (TitleScene::*click)(Ref*, Touch*, tagCLICK_EVENT_ID, int, bool)) {
    TouchSprite* button = TouchSprite::create(normal, pressed, nullptr, this, click);
    if (!button) return nullptr;
    if (!pressed) button->setSelectedImageAutoCreate();
    button->setPosition(x, y);
    if (parent) parent->addChild(button);
    return button;
}

void TitleScene::buildMainScreen() {
    m_titleBg = Sprite::create("bg/title_bg.webp");
    // An empty sprite stands in if the picture is missing, because the logo and most buttons are
    // attached to this node and it is used below without a null check.
    if (!m_titleBg) m_titleBg = Sprite::create();
    m_titleBg->setPosition(360, 640);
    addChild(m_titleBg);

    if ((m_bottomBar = Sprite::create("bg/bar.webp"))) {
        m_bottomBar->setAnchorPoint(Vec2(0.5f, 0));
        m_bottomBar->setPosition(360, 0);
        addChild(m_bottomBar);
    }
    if ((m_titleLogo = Sprite::create("title/title.webp"))) {
        m_titleLogo->setPosition(360, 1025);
        m_titleBg->addChild(m_titleLogo);
    }

    m_stageBtn = addButton(m_titleBg, "title/btn_1.webp", "title/btn_push_1.webp", 194, 777,
                           &TitleScene::onClick_Single1);
    m_arcadeBtn = addButton(m_titleBg, "title/btn_0.webp", "title/btn_push_0.webp", 542, 777,
                            &TitleScene::onClick_Single2);
    m_p2pBtn =
        addButton(m_titleBg, "title/btn_2.webp", "title/btn_push_2.webp", 360, 512, &TitleScene::onClick_P2P);
    startBobbing();
    m_leaderBtn =
        addButton(m_titleBg, "title/btn_5.webp", nullptr, 633, 323, &TitleScene::onClick_GameLeader);
    m_achievBtn = addButton(m_titleBg, "title/btn_4.webp", nullptr, 87, 323, &TitleScene::onClick_GameAchiv);
    m_moreGamesBtn = addButton(this, "title/moregames.webp", nullptr, 360, 225, &TitleScene::onClick_More);
    m_quitBtn = addButton(m_titleBg, "common/option_0.webp", nullptr, 62, 1095, &TitleScene::onClick_Back);
    m_optionBtn =
        addButton(m_titleBg, "title/option_1.webp", nullptr, 665, 1101, &TitleScene::onClick_Option);
    m_moreBtn = addButton(m_bottomBar, "title/more_btn.webp", nullptr, 60, 52, &TitleScene::onClick_More);
    m_slideMenuBtn =
        addButton(m_bottomBar, "title/control.webp", nullptr, 660, 52, &TitleScene::onClick_Gplus);
    m_shareBtn = addButton(m_bottomBar, "title/share.webp", nullptr, 264, 52, &TitleScene::onClick_GoShare);
    m_facebookBtn =
        addButton(m_bottomBar, "title/facebook.webp", nullptr, 482, 52, &TitleScene::onClick_GoFaceUrl);
    // Given the same coordinates as the social button above; init makes at most one of the two
    // visible.
    m_youtubeBtn =
        addButton(this, "title/youtube_btn.webp", nullptr, 482, 52, &TitleScene::onClick_GoYoutube);
}

// ---------------------------------------------------------------------------------------------
// Entry and exit

void TitleScene::onEnter() {
    KvLayer::onEnter();
    // Stays false until the transition has finished, so panelOpened and panelClosed leave the
    // service bar alone during the fade in.
    m_isActive = false;
    checkGoogleInvite();
    // Cleared only after the invite check has run.
    if (AppManager* core = AppManager::sharedAppManager()) core->m_loginInvitePending = false;
    HostOps::showAd(0);
    HostOps::hideMidAd();
}

void TitleScene::onEnterTransitionFinished() {
    KvLayer::onEnterTransitionFinished();
    // Set before resumeLogin at the end, so a panel opened from there on may already change the
    // service bar.
    m_isActive = true;
    if (AppManager* core = AppManager::sharedAppManager()) {
        core->playBackgroundTrack(AppManager::kBackgroundTrack);
        core->setMainLayer(this);
    }
    HostOps::showAd(0);
    // The keyboard starts on the main choice, not on the quit arrow in the corner.
    KeyFocus::preferFirst(m_stageBtn);
    checkGoogleLogin();
    // Back from a match (or any screen) still signed in: the service bar shows again; leaving the
    // title hid it. A popup already open keeps it shown but out of the way.
    AppManager* core = AppManager::sharedAppManager();
    if (core && core->m_signedIn) HostOps::plusBtn_visible(true, !isUpLayerExistAndModal());
    resumeLogin();
}

void TitleScene::onExitTransitionStarted() {
    KvLayer::onExitTransitionStarted();
    if (AppManager* core = AppManager::sharedAppManager()) {
        // Unhooked as soon as the fade out starts, so service events no longer reach a title that
        // is on its way out. The destructor repeats these steps for a title that never got this
        // far.
        core->removeKvPlayGameListener(this);
        core->m_titleActive = false;
        if (core->getMainLayer() == this) core->setMainLayer(nullptr);
        core->stopBackgroundTrack();
    }
    m_isActive = false;
    HostOps::plusBtn_visible(false, false);
}

// ---------------------------------------------------------------------------------------------
// Shared click handling

bool TitleScene::gate(tagCLICK_EVENT_ID phase, bool inside, bool allowed, bool& act) const {
    // Sorts a click into three cases. Refused (input off, finger outside, or not allowed) returns
    // false with act false. An accepted phase before the end returns true with act false, so the
    // button keeps the touch but does nothing yet. The ended phase returns true with act true.
    // Handlers therefore return at once in the first two cases.
    act = false;
    if (!isTouchInputEnabled() || !inside || !allowed) return false;
    act = phase == CLICK_EVENT_ENDED;
    return true;
}

void TitleScene::clickSound() const {
    if (AppManager* core = AppManager::sharedAppManager()) core->playSoundEffect("BTN_CLICK");
}

void TitleScene::track(const char* label, const char* area) const {
    HostOps::sendTrackerInfo("TITLE", area, "SELECT", label);
}

// Pairs with panelClosed: the bar stays visible in both, and the second argument is false while a
// panel is open and true once it is closed. Neither does anything unless the title is active and
// the player signed in.
void TitleScene::panelOpened() const {
    AppManager* core = AppManager::sharedAppManager();
    if (m_isActive && core && core->m_signedIn) HostOps::plusBtn_visible(true, false);
}

void TitleScene::panelClosed() const {
    AppManager* core = AppManager::sharedAppManager();
    if (m_isActive && core && core->m_signedIn) HostOps::plusBtn_visible(true, true);
}

// ---------------------------------------------------------------------------------------------
// Main buttons

bool TitleScene::onClick_Single1(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("MAIN_GAME_SINGLE1");
    // A true result from offerContinue means it has taken over, so openMode must not run as well.
    // The same number goes to both: 0 here, 1 and 2 in the next two handlers.
    if (!offerContinue(0)) openMode(0);
    return true;
}

bool TitleScene::onClick_Single2(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("MAIN_GAME_SINGLE2");
    if (!offerContinue(1)) openMode(1);
    return true;
}

bool TitleScene::onClick_P2P(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("MAIN_GAME_P2P");
    if (!offerContinue(2)) openMode(2);
    return true;
}

void TitleScene::openMoreGames() {
    // The more-games screen belongs to the cross-promotion, which this game does not carry: the
    // host's store list of the maker's games stands in for it.
    HostOps::goGoogleKelvra();
}

bool TitleScene::onClick_More(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("MAIN_CALLSHOP");
    openMoreGames();
    return true;
}

bool TitleScene::onClick_GoShare(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("SHARED");
    HostOps::goshare(4);
    return true;
}

bool TitleScene::hasSocialPage() {
    // Decides in init whether the social buttons appear; an empty or missing setting means there
    // is no page.
    return !SettingsStore::getInstance()->getText(kSocialPageKey, "").empty();
}

void TitleScene::openSocialPage() const {
    // Read again at the time of the click, and an empty address opens nothing.
    const std::string url = SettingsStore::getInstance()->getText(kSocialPageKey, "");
    if (!url.empty()) HostOps::openUrl(url);
}

bool TitleScene::onClick_GoFaceUrl(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    track("FACEBOOK");
    openSocialPage();
    return true;
}

bool TitleScene::onClick_GoYoutube(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    HostOps::goKelvraYouTube();
    return true;
}

bool TitleScene::onClick_Option(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    HostOps::hideAd();
    m_optionOpen = true;
    if (m_slideDim) m_slideDim->setVisible(true);
    // Arranged before it becomes visible, so the panel first appears with its current layout.
    layoutOptionPanel();
    if (m_optionPanel) m_optionPanel->setVisible(true);
    // Last step: the service bar moves out of the way of the panel that is now showing.
    panelOpened();
    return true;
}

bool TitleScene::onClick_Back(Ref*, Touch*, tagCLICK_EVENT_ID phase, int, bool inside) {
    bool act = false;
    if (!gate(phase, inside, mainAllowed(), act)) return false;
    if (!act) return true;
    clickSound();
    // The arrow leads to the quit popup and doesn't leave the game directly.
    showQuitPopup();
    return true;
}

void TitleScene::showNotice(const std::string& text) {
    PopLayer* pop = PopLayer::create();
    // Returning here also skips panelOpened. Otherwise the service bar would be put aside with no
    // OK button to bring it back.
    if (!pop) return;
    pop->setMessage(text);
    // The button is centred across the popup's default width. Its handler calls panelClosed, the
    // counterpart of the panelOpened below, so the two calls have to stay paired.
    pop->addOkBtn("common/ok.webp", PopLayer::kDefaultWidth / 2, 75, this, &TitleScene::OnClick_Notice_Ok);
    addLayer(pop, true, 0);
    if (AppManager* core = AppManager::sharedAppManager()) core->playSoundEffect("POP_WARN");
    panelOpened();
}

void TitleScene::OnClick_Notice_Ok() {
    // The service bar comes back from behind the popup.
    panelClosed();
}
