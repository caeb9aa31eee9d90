// The play screen's life cycle, its games and the per-game state machine, pause and effects.
#include "play/PlayScene.h"

#include "play/PauseLayer.h"

#include "app/AppManager.h"
#include "app/PhotoDeck.h"
#include "app/ResumeGame.h"
#include "app/SaveData.h"
#include "engine/actions/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "host/HostOps.h"
#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/PlayerDataInfo.h"
#include "rules/StageSolver.h"
#include "ui/KeyFocus.h"
#include "ui/NodeUtils.h"
#include "ui/ProgressTimerProc.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"
#include "ui/finishCreate.h"

using namespace engine;

// Static, so the selections outlive a screen and the next one starts from them; init() puts level
// and stage back to 0 in every mode but stage.
int PlayScene::m_gamemode = PlayScene::MODE_STAGE;
int PlayScene::m_levelIdx = 0;
int PlayScene::m_stageIdx = 0;

namespace {
const char* screenName(int mode) {
    switch (mode) {
    case PlayScene::MODE_STAGE:
        return "PLAY_STAGE";
    case PlayScene::MODE_ARCADE:
        return "PLAY_ARCADE";
    case PlayScene::MODE_TWO_PLAYERS:
        return "PLAY_P2P";
    default:
        return "PLAY_MULTI";
    }
}
bool localMode(int mode) {
    // Relies on the local modes being the consecutive values 0 to 2, with online at 3 outside the
    // range.
    return mode >= PlayScene::MODE_STAGE && mode <= PlayScene::MODE_TWO_PLAYERS;
}
} // namespace

Scene* PlayScene::scene() {
    Scene* scene = Scene::create();
    PlayScene* layer = PlayScene::create();
    // When only the layer fails, the caller gets an empty scene, and neither the listener nor
    // m_playActive is set.
    if (!scene || !layer) return scene;
    scene->addChild(layer);
    if (AppManager* app = AppManager::sharedAppManager()) {
        app->addKvPlayGameListener(layer);
        app->m_playActive = true;
    }
    return scene;
}

PlayScene* PlayScene::create() {
    auto* layer = new PlayScene();
    return finishCreate(layer, layer->init());
}

PlayScene::PlayScene() = default;

PlayScene::~PlayScene() {
    // The source's callback captures this screen and reads m_solver, so it has to go before
    // anything is freed.
    KeyFocus::removeSource(this);
    if (m_gamemode == MODE_ONLINE) onlineDestroy();
    // Left while paused: the scheduler must not keep the solver's and cards' targets paused for
    // whatever is made at their addresses next.
    if (m_gameData && m_gameData->m_state == STATE_PAUSE) {
        pauseRulesTimers(false);
        if (m_progressTimer) getScheduler()->resumeTarget(m_progressTimer);
    }
    unscheduleAllCallbacks();
    if (AppManager* app = AppManager::sharedAppManager()) {
        app->m_messagesPaused = false;
        app->removeKvPlayGameListener(this);
        if (app->getMainLayer() == this) app->setMainLayer(nullptr);
    }
    if (m_pauseLayer) {
        // Another owner may keep the pause layer alive after this release, so its pointer back to
        // the screen is cleared first.
        m_pauseLayer->m_playScene = nullptr;
        m_pauseLayer->release();
    }
    // Runs while the game data and the solver still exist; both are freed further down.
    if (m_gamemode == MODE_ONLINE) onlineLeave();
    if (m_progressTimer) {
        m_progressTimer->destroy();
        m_progressTimer->release();
    }
    delete m_gameData;
    if (m_solver) {
        m_solver->stopGame();
        m_solver->release();
    }
}

SaveData* PlayScene::saveData() const {
    AppManager* app = AppManager::sharedAppManager();
    return app ? app->m_saveData : nullptr;
}

int PlayScene::getTutorEnd() const {
    return AppManager::getTutorEnd();
}

void PlayScene::setTutorEnd(int value) {
    AppManager::setTutorEnd(value);
}

bool PlayScene::reducedMotion() const {
    return AppManager::getReducedMotion();
}

bool PlayScene::cardPatterns() const {
    return AppManager::getCardPatterns();
}

int PlayScene::cardDesignIndex() const {
    return AppManager::getCardIndex();
}

std::string PlayScene::photoFace(int kind, bool& repeated) const {
    return PhotoDeck::current().face(kind, repeated);
}

void PlayScene::playEffect(const std::string& id) {
    if (AppManager* app = AppManager::sharedAppManager()) app->playSoundEffect(id);
}

Node* PlayScene::boardLayer() {
    return m_boardLayer;
}

bool PlayScene::init() {
    // Construction: the game's data and the seats.
    m_kindList.clear();
    m_progressTimer = ProgressTimerProc::create();
    if (m_progressTimer) m_progressTimer->retain();
    m_gameData = new GameData();
    AppManager* app = AppManager::sharedAppManager();
    if (app && app->m_myInfo) m_gameData->player(0)->setUserInfo(*app->m_myInfo);
    if (app && app->m_oppInfo) m_gameData->player(1)->setUserInfo(*app->m_oppInfo);
    if (m_gamemode == MODE_STAGE || m_gamemode == MODE_ARCADE) {
        m_gameData->player(1)->m_name = "Computer";
        m_gameData->player(1)->m_country = "com";
    } else if (m_gamemode == MODE_TWO_PLAYERS) {
        m_gameData->player(1)->m_name = "2Player";
        m_gameData->player(1)->m_country = "2p";
    }
    if (m_gamemode != MODE_STAGE) {
        m_levelIdx = 0;
        m_stageIdx = 0;
    }
    // Outside the campaign's range the stage record and the save keys would not exist.
    if (m_stageIdx < 0 || m_stageIdx > kLastStage) m_stageIdx = 0;
    schedule(&PlayScene::tick, 1.0f / 60.0f);
    schedule(&PlayScene::checkGameStateChangeTimer, 1.0f / 60.0f);
    // Both take the time of the frames that come: a board at rest needs none of its own.
    getScheduler()->setFollowsFrames(&PlayScene::tick, this, true);
    getScheduler()->setFollowsFrames(&PlayScene::checkGameStateChangeTimer, this, true);
    if (localMode(m_gamemode)) HostOps::showAd(0);

    // Layout.
    if (!KvLayer::init(Color4B(255, 255, 255, 255))) return false;
    setInputEnabled(true);
    m_gameData->initGamedata();
    m_pingLevel = 4;
    buildLayers();
    buildCommon();
    switch (m_gamemode) {
    case MODE_STAGE:
        buildStageHud();
        break;
    case MODE_ARCADE:
        buildArcadeHud();
        break;
    case MODE_TWO_PLAYERS:
        buildTwoPlayerHud();
        break;
    case MODE_ONLINE:
        buildOnlineHud();
        break;
    default:
        break;
    }
    buildWaitingOverlay();
    switch (m_gamemode) {
    case MODE_STAGE:
        buildStageResult();
        break;
    case MODE_ARCADE:
        buildArcadeResult();
        break;
    case MODE_TWO_PLAYERS:
        buildTwoPlayerResult();
        break;
    case MODE_ONLINE:
        buildOnlineResult();
        break;
    default:
        break;
    }
    buildPauseLayer();
    unschedule(&PlayScene::hideEffectLayer);
    unschedule(&PlayScene::hideOppWaitEffect);
    hideAllEffectLayers();
    m_loadingLayer->setVisible(false);
    m_resultLayer->setVisible(false);
    scheduleUpdate();
    getScheduler()->setUpdateQuietFor(this, [this] { return updateQuietFor(); });
    m_solver = StageSolver::create(this);
    if (!m_solver) return false;
    m_solver->retain();
    // Read once per screen: every stage game and every "next" uses a record of it.
    m_solver->setStageFile(AppManager::readStageFile());

    initGame();
    player_data_refresh();
    HostOps::sendTrackerScreenInfo(screenName(m_gamemode));
    return true;
}

void PlayScene::onEnter() {
    KvLayer::onEnter();
    // The cards take the keyboard's focus along with the buttons; the one picture shown counts.
    KeyFocus::addSource(this, [this](std::vector<Node*>& out) {
        if (!m_solver) return;
        for (const auto& card : m_solver->cards())
            out.insert(out.end(), {card->back(), card->face()});
    });
}

void PlayScene::onEnterTransitionFinished() {
    KvLayer::onEnterTransitionFinished();
    if (AppManager* app = AppManager::sharedAppManager()) {
        // Set again although scene() already did it: when one play screen follows another, the
        // outgoing one clears the flag in onExitTransitionStarted() after the new scene was built.
        app->m_playActive = true;
        app->setMainLayer(this);
    }
    HostOps::hideMidAd();
    if (m_gamemode == MODE_ONLINE) HostOps::hideAd();
}

void PlayScene::onExitTransitionStarted() {
    KvLayer::onExitTransitionStarted();
    AppManager* app = AppManager::sharedAppManager();
    if (!app) return;
    app->m_playActive = false;
    app->stopBackgroundTrack();
    HostOps::hideAd();
    HostOps::hideMidAd();
    // The points go back to 0 only when the advert is really shown. With an invitation pending
    // they are kept and count at a later exit.
    if (!app->m_invitePending && AppManager::getFullAdPoint() >= kFullAdPointLimit) {
        AppManager::setFullAdPoint(0);
        HostOps::showFullAd();
    }
    // Done as soon as leaving starts, so the fading screen gets no more messages. The destructor
    // repeats it for a screen that never came this far.
    app->removeKvPlayGameListener(this);
    // The comparison protects a following screen that has already registered itself as the main
    // layer.
    if (app->getMainLayer() == this) app->setMainLayer(nullptr);
}

void PlayScene::onExit() {
    KeyFocus::removeSource(this);
    KvLayer::onExit();
}

// ---------------------------------------------------------------------------------------------
// Games

float PlayScene::modeTimeLimit() const {
    // Seconds given to the clocks of both seats; stage and arcade share the default of 60.
    switch (m_gamemode) {
    case MODE_TWO_PLAYERS:
        return 5.0f;
    case MODE_ONLINE:
        return 180.0f;
    default:
        return 60.0f;
    }
}

void PlayScene::restartClocks() {
    for (int seat = 0; seat < 2; ++seat) {
        m_gameData->player(seat)->initGameTime();
        m_gameData->player(seat)->resetGameTime(modeTimeLimit());
    }
}

void PlayScene::zeroOnlineCounters() {
    m_lostInBackground = false;
    m_reportCount = 0;
    m_lastReport = 0;
    m_pingMisses = 0;
}

void PlayScene::initGame() {
    m_solver->initGame();
    m_gameData->initGamedata();
    m_gameData->m_giveUp = false;
    m_gameData->m_myRetry = false;
    m_gameData->m_oppRetry = false;
    restartClocks();
    AppManager* app = AppManager::sharedAppManager();
    const int h = app && app->m_isDealer ? 1 : 0;
    m_gameData->player(0)->m_playerId = 1 - h;
    m_gameData->player(1)->m_playerId = h;
    for (int seat = 0; seat < 2; ++seat)
        m_gameData->player(seat)->m_isSecond = m_gameData->player(seat)->m_playerId;
    m_gameData->m_turn = 0;
    m_gameData->m_stateChanged = true;
    if (localMode(m_gamemode) && !restoreResume()) {
        dropResume(); // a new game of this mode replaces the one kept
        initBoard();
    }
    zeroOnlineCounters();
}

void PlayScene::resetGame() {
    m_solver->resetGame();
    m_gameData->initGamedata();
    restartClocks();
    m_gameData->m_myRetry = false;
    m_gameData->m_oppRetry = false;
    m_gameData->m_giveUp = false;
    m_timeWarnOn = false;
    unschedule(&PlayScene::timeWarnTimer);
    if (m_warningSprite) m_warningSprite->setVisible(false);
    // A level change or turn banner of the old game may still be under way (a new game from the
    // pause menu): its next board, time bonus and input switch belong to that game.
    unschedule(&PlayScene::arcadeNewLevelCardShowEnd);
    for (Node* banner : {static_cast<Node*>(m_bannerSprite), static_cast<Node*>(m_turnChangeSprite)}) {
        if (!banner) continue;
        banner->stopAllActions();
        banner->setVisible(false);
    }
    if (localMode(m_gamemode)) {
        dropResume();
        m_continued = false;
        m_gameData->m_stateChanged = true;
        m_gameData->m_turn = 0;
        initBoard();
        player_data_refresh();
        zeroOnlineCounters();
    } else {
        onlineResetGame();
    }
}

void PlayScene::resetBoard() {
    m_solver->resetBoard();
    m_overBoardLayer->removeAllChildren();
    fitBoard();
}

void PlayScene::fitBoard() {
    // The layout of the coming board is known by now (every path sets the game first). The
    // cards take touches in their own space, so a scaled layer still maps touches to them.
    const BoardFit fit = m_solver->coord().screenFit();
    for (Layer* layer : {m_boardLayer, m_overBoardLayer}) {
        layer->setAnchorPoint(Vec2(0, 0));
        layer->setScale(fit.scale);
        layer->setPosition(fit.offsetX, fit.offsetY);
    }
}

void PlayScene::initBoard() {
    // The old cards and whatever lies over the board have to be cleared before the new deal, and
    // the display is refreshed last so that it shows the new board.
    resetBoard();
    m_solver->initBoard();
    player_data_refresh();
}

void PlayScene::startGame() {
    m_solver->startGame();
}

void PlayScene::stopGame() {
    m_solver->stopGame();
}

void PlayScene::pauseRulesTimers(bool pause) {
    // The destructor also comes through here, possibly after an init() that failed before the
    // solver was made.
    if (!m_solver) return;
    // The solver's and the cards' one-shot timers are their own, not the screen's: left running,
    // a pause right after the last pair would let the bursts and the end check finish the game.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::vector<void*> targets{m_solver};
    for (const auto& card : m_solver->cards())
        targets.push_back(card.get());
    // Bursting cards are held in a list separate from cards(), so walking only the first list
    // would leave their timers running.
    for (const auto& card : m_solver->burstingCards())
        targets.push_back(card.get());
    for (void* target : targets) {
        if (pause)
            scheduler->pauseTarget(target);
        else
            scheduler->resumeTarget(target);
    }
}

void PlayScene::pauseGame() {
    childAllPauseActionScheduler(this);
    // The screen's own listeners stay on: the back key resumes a paused game.
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    pauseRulesTimers(true);
    m_solver->pauseGame();
}

void PlayScene::resumeGame() {
    childAllResumeActionScheduler(this);
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
    pauseRulesTimers(false);
    m_solver->resumeGame();
}

void PlayScene::tick(float dt) {
    m_elapsedMs += static_cast<int64_t>(dt * 1000.0f);
    m_solver->onTimer(dt);
}

void PlayScene::checkGameStateChangeTimer(float dt) {
    // Behind a result panel the pause button is dimmed and does nothing: no keyboard target.
    if (m_pauseBtn && m_resultLayer) m_pauseBtn->setTouchEnable(!m_resultLayer->isVisible());
    if (!m_gameData->m_stateChanged) return;
    m_gameData->m_stateChanged = false;
    checkGameSt();
}

// Pass changed as true when checkGameSt() should act on the new state, and false when something
// else moves it on. STATE_START_EFFECT, for example, waits for the preview timer.
void PlayScene::setState(int state, bool changed) {
    m_gameData->m_state = state;
    if (changed) m_gameData->m_stateChanged = true;
}

int PlayScene::getState() const {
    return m_gameData ? m_gameData->m_state : STATE_INIT;
}

// Handles one flagged state change. A local game goes from INIT to READY to START_EFFECT, after
// the 2.5 s preview to PLAY, then to GAME_END, 0.5 s later to GAME_RESULT, and finally to DONE.
// The two timed steps are made by changeGameSt(), and the solver's report in checkStageEvent()
// ends PLAY.
void PlayScene::checkGameSt() {
    switch (m_gameData->m_state) {
    case STATE_INIT:
        hideAllEffectLayers();
        m_loadingLayer->setVisible(false);
        if (localMode(m_gamemode))
            setState(STATE_READY, true);
        else
            onlineStateInit();
        break;
    case STATE_OPP_READY:
        setState(STATE_READY, true);
        hideAllEffectLayers();
        m_loadingLayer->setVisible(false);
        break;
    case STATE_READY:
        // Set before the effect is shown, because the timer started by the effect only begins a
        // game it finds in this state.
        setState(STATE_START_EFFECT, false);
        showEffectLayer(EFFECT_GAME, EFFECT_KIND_START);
        break;
    case STATE_GAME_END:
    case STATE_MULTI_END:
        scheduleOnce(&PlayScene::changeGameSt, kEndDelay);
        break;
    case STATE_GAME_RESULT:
        // Moving to STATE_DONE first, without the flag, makes sure that a result is processed once
        // and leaves the state free for the result code to change.
        setState(STATE_DONE, false);
        processLocalResult();
        break;
    case STATE_MULTI_RESULT:
        setState(STATE_DONE, false);
        processOnlineResult();
        break;
    default:
        break;
    }
}

void PlayScene::changeGameSt(float dt) {
    unschedule(&PlayScene::changeGameSt);
    unschedule(&PlayScene::hideEffectLayer);
    hideAllEffectLayers();
    m_resultLayer->setVisible(false);
    m_loadingLayer->setVisible(false);
    switch (m_gameData->m_state) {
    case STATE_START_EFFECT: {
        // The room may have gone during the preview: the stopped game stays stopped.
        if (m_gamemode == MODE_ONLINE && !onlineMayStart()) break;
        player_data_refresh();
        setState(STATE_PLAY, false);
        m_playStartMs = m_elapsedMs;
        m_gameData->gameStart(m_gamemode);
        if (AppManager::getReviewClicked()) {
            int points = 3;
            if (m_gamemode == MODE_STAGE) points = m_stageIdx < 30 ? 2 : (m_stageIdx < 70 ? 3 : 6);
            AppManager::setFullAdPoint(AppManager::getFullAdPoint() + points);
        }
        startGame();
        // Starting opens the hint again; a continued game keeps it used if it was.
        if (m_continued && m_lastTurn) {
            m_solver->m_hintReady = !m_lastTurn->hintUsed;
            player_data_refresh();
        }
        m_continued = false;
        break;
    }
    case STATE_GAME_END:
        setState(STATE_GAME_RESULT, true);
        break;
    case STATE_MULTI_END:
        setState(STATE_MULTI_RESULT, true);
        break;
    default:
        break;
    }
}

void PlayScene::showStartEffectEnd(Node* effect) {
    hideAllEffectLayers();
    if (effect) effect->removeFromParent();
    if (m_continued) {
        scheduleOnce(&PlayScene::changeGameSt, 0);
        return;
    }
    scheduleOnce(&PlayScene::changeGameSt, kPreviewSeconds);
    m_solver->stageShowCard(0, 0, true, 0, kPreviewSeconds);
}

void PlayScene::checkStageEvent() {
    // A report without m_ended only refreshes the display. When the game is over, the flagged end
    // state starts the delay that leads to the result, and an online game also closes its data and
    // informs the match.
    if (m_solver->m_ended) {
        m_gameData->m_matchWon = m_solver->m_won;
        if (localMode(m_gamemode)) {
            setState(STATE_GAME_END, true);
        } else {
            setState(STATE_MULTI_END, true);
            m_gameData->gameEnd();
            onlineGameEnd(m_solver->m_won);
        }
    }
    player_data_refresh();
}

// ---------------------------------------------------------------------------------------------
// Pause

void PlayScene::setPaues(bool pause) {
    const int state = m_gameData->m_state;
    AppManager* app = AppManager::sharedAppManager();
    // The numeric order of the states decides what can be paused: START_EFFECT is 4 and PLAY is 5,
    // so the preview before a game cannot be interrupted. A second pause request is ignored, which
    // keeps m_savedState from being overwritten with STATE_PAUSE.
    if (pause && state >= STATE_PLAY && state != STATE_PAUSE) {
        if (!m_pauseLayer) return;
        // Kept so that resuming puts input back as it was: a pause during an arcade level's
        // preview or a turn banner must not open the board early.
        m_pausedInput.solverInput = m_solver->m_inputOn;
        m_pausedInput.solverTouch = m_solver->m_touchOn;
        m_pausedInput.screenTouch = isTouchInputEnabled();
        // An online pause holds no texts: the opponent's resume and the result must get through.
        if (app && m_gamemode != MODE_ONLINE) app->m_messagesPaused = true;
        pauseGame();
        m_gameData->m_savedState = state;
        m_gameData->m_state = STATE_PAUSE;
        addLayer(m_pauseLayer, true, 100);
        setKeyInputEnabled(true);
        if (m_gamemode == MODE_ONLINE) m_pauseLayer->startPauseCheck();
        // The progress timer is a scheduler target of its own, so pausing the screen's target does
        // not cover it.
        if (m_progressTimer) getScheduler()->pauseTarget(m_progressTimer);
    } else if (!pause && state == STATE_PAUSE) {
        removeLayer(m_pauseLayer);
        resumeGame();
        // Written after resumeGame(), so the recorded values win over whatever resuming left in
        // these flags.
        m_solver->m_inputOn = m_pausedInput.solverInput;
        m_solver->m_touchOn = m_pausedInput.solverTouch;
        setTouchInputEnabled(m_pausedInput.screenTouch);
        // Something may have moved the game on while it was paused (the end of the board);
        // only a game still paused goes back to what it was.
        if (m_gameData->m_state == STATE_PAUSE) m_gameData->m_state = m_gameData->m_savedState;
        if (app) app->m_messagesPaused = false;
        if (m_gamemode == MODE_ONLINE) m_pauseLayer->stopPauseCheck();
        if (m_progressTimer) getScheduler()->resumeTarget(m_progressTimer);
    }
}

void PlayScene::onPause() {
    if (m_gamemode == MODE_ONLINE) {
        onlineAppPause();
        return;
    }
    const int state = m_gameData->m_state;
    if (state == STATE_GAME_END || state == STATE_GAME_RESULT || state == STATE_DONE) return;
    // The system may end a game in the background without a word: keep its last turn on disk.
    if (m_lastTurn) m_lastTurn->save();
    setPaues(true);
}

bool PlayScene::onCloseRequested() {
    if (!isRunning() || !isKeyInputEnabled() || getState() != STATE_PLAY || m_leaving) return false;
    if (m_gamemode == MODE_ONLINE)
        onlineBackKey();
    else
        setPaues(true);
    return true;
}

void PlayScene::onResume() {
    // Stops only the check, not the pause: a local game paused by onPause() stays in STATE_PAUSE
    // until setPaues(false) is called.
    if (m_pauseLayer) m_pauseLayer->stopPauseCheck();
}

// ---------------------------------------------------------------------------------------------
// Effects

void PlayScene::hideAllEffectLayers() {
    // The loading and result layers are not included; callers that want them gone hide them
    // separately.
    m_effectLayer->setVisible(false);
    m_bannerLayer->setVisible(false);
    m_turnChangeLayer->setVisible(false);
    m_matchIntroLayer->setVisible(false);
}

void PlayScene::hideEffectLayer(float dt) {
    unschedule(&PlayScene::hideEffectLayer);
    hideAllEffectLayers();
}

void PlayScene::hideOppWaitEffect(float dt) {
    unschedule(&PlayScene::hideOppWaitEffect);
    m_loadingLayer->setVisible(false);
}

void PlayScene::removeObject(Node* node) {
    if (node) node->removeFromParent();
}

void PlayScene::showEffectLayer(int type, int kind) {
    unschedule(&PlayScene::hideEffectLayer);
    hideAllEffectLayers();
    m_loadingLayer->setVisible(false);
    m_resultLayer->setVisible(false);
    if (type == EFFECT_GAME) {
        switch (kind) {
        case EFFECT_KIND_START:
            m_effectLayer->setVisible(true);
            m_effectDim->setOpacity(255);
            if (m_gamemode == MODE_STAGE && AppManager::getTutorTotalPlayCnt() <= 4)
                AppManager::setTutorPlayCnt(MODE_STAGE, AppManager::getTutorPlayCnt(MODE_STAGE) + 1);
            if (m_gamemode == MODE_ARCADE) m_bannerLayer->setVisible(true);
            if (localMode(m_gamemode))
                showStartEffectEnd(nullptr);
            else
                showOnlineStartEffect();
            break;
        case EFFECT_KIND_LEVEL_CLEAR:
            showArcadeLevelClear();
            break;
        case EFFECT_KIND_TURN_CHANGE:
            showTurnChange();
            break;
        default:
            break;
        }
        return;
    }
    // The keyboard starts on the result panel's first button (shown at once or after a count).
    KeyFocus::preferFirst(type == EFFECT_ONLINE ? m_onlineMenuBtn : m_resultMenuBtn);
    if (type == EFFECT_ONLINE) {
        showOnlineResult(kind);
        return;
    }
    switch (m_gamemode) {
    case MODE_STAGE:
        showStageResult(type == EFFECT_WIN);
        break;
    case MODE_ARCADE:
        showArcadeResult();
        break;
    case MODE_TWO_PLAYERS:
        showP2PResult(type == EFFECT_WIN);
        break;
    default:
        break;
    }
}
