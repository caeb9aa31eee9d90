#include "app/AppManager.h"

#include "app/SaveData.h"
#include "app/VarList.h"
#include "engine/app/Director.h"
#include "engine/app/Singletons.h"
#include "engine/base/FrameHooks.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scheduler.h"
#include "host/NativeMethods.h"
#include "rules/PlayerDataInfo.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <algorithm>
#include <ctime>

bool g_pauseApp = false;
bool g_bAppInitEnd = false;

namespace {
AppManager* s_sharedAppManager = nullptr;
bool s_purged = false;
// Host callbacks may come before the core exists (a game-service text during start-up).
const bool s_receiverInstalled = (NativeMethods::setReceiver(&AppManager::nativeReceiver()), true);
} // namespace

AppManager* AppManager::sharedAppManager() {
    if (!s_sharedAppManager && !s_purged) {
        engine::Singletons::add(&AppManager::resetForTests);
        // Published before init so that code run by the start sequence reaches this same core.
        s_sharedAppManager = new AppManager();
        s_sharedAppManager->init();
    }
    return s_sharedAppManager;
}

void AppManager::purgeSharedAppManager() {
    AppManager* core = s_sharedAppManager;
    s_purged = true;
    Log::setFile("");
    if (core) {
        // The shared pointer is still set during the release, so code run by the destructor
        // reaches this core instead of null.
        core->release();
        s_sharedAppManager = nullptr;
    }
}

void AppManager::allowRestartForTests() {
    s_purged = false;
}

// The order matters: purging sets the flag that blocks re-creation, so it has to be cleared
// afterwards.
void AppManager::resetForTests() {
    purgeSharedAppManager();
    allowRestartForTests();
    g_pauseApp = false;
    g_bAppInitEnd = false;
}

AppManager::AppManager() {
    m_saveData = new SaveData();
    m_isDealer = false;
    m_audio = engine::AudioEngine::getInstance();
    // Saves, the download list and the settings share the one writable folder (chosen and made
    // here when no one chose it before); the debug log keeps a copy there, for a fault report.
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    if (!dir.empty()) Log::setFile(dir + kLogFile);
}

bool AppManager::init() {
    // Whole seconds, kept in 64 bits so the clock does not wrap in 2038.
    m_svrTimeMs = static_cast<int64_t>(std::time(nullptr)) * 1000;
    m_messagesPaused = false;
    VarList::getInstance()->setInitVar();
    m_myInfo = new PlayerDataInfo();
    m_oppInfo = new PlayerDataInfo();
    m_listeners = std::make_unique<std::vector<KvPlayGameListener*>>();
    m_listeners->push_back(this);
    soundLoad();
    stringLoad();
    kvutils::srand();
    m_signedIn = false;
    m_loginInvitePending = false;
    m_invitePending = false;
    m_titleActive = false;
    m_playActive = false;
    m_promoHidden = true;
    loadSaveData();
    m_myInfo->m_wins = m_saveData->getWin();
    m_myInfo->m_draws = m_saveData->getDraw();
    m_myInfo->m_losses = m_saveData->getLose();
    setYoutubeShowOn(true);

    auto* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->schedule(&AppManager::tick, this, kTickInterval, false);
    scheduler->schedule(&AppManager::gameMessageTimer, this, kMessageInterval, false);
    // Neither needs a frame of its own: the clock counts the time of the frames that come, and
    // the message timer gets frames from the hook below while messages wait.
    scheduler->setFollowsFrames(&AppManager::tick, this, true);
    scheduler->setFollowsFrames(&AppManager::gameMessageTimer, this, true);
    m_frameHook = engine::Director::addFrameHook([this](float) {
        runMainThreadTasks();
        if (!m_messagesPaused && gameMessagesWaiting()) engine::FrameHooks::requestFrame();
    });
    return true;
}

AppManager::~AppManager() {
    // Deletes the downloaded pictures named in the list; files that could not be deleted may stay
    // listed for a later run.
    checkDownImgFiles();
    soundUnLoad();
    if (m_listeners) {
        m_listeners->erase(std::remove(m_listeners->begin(), m_listeners->end(), this), m_listeners->end());
        // Only forgets the pointers: the list does not own its listeners.
        m_listeners->clear();
    }
    delete m_oppInfo;
    m_oppInfo = nullptr;
    delete m_myInfo;
    m_myInfo = nullptr;
    m_effectFiles.reset();
    m_effectLoaded.reset();
    m_strings.reset();
    m_messagesPaused = true;
    engine::Director::removeFrameHook(m_frameHook);
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    // The scheduler holds a plain pointer to this object, so a timer left registered would call
    // into freed memory.
    scheduler->unschedule(&AppManager::tick, this);
    scheduler->unschedule(&AppManager::gameMessageTimer, this);
    {
        // Host threads may be queuing at this moment, hence the lock. The queue is static and
        // outlives the core; clearing it keeps old texts from a later one.
        ULockGuard hold(msglock);
        s_kvPlayGameMessageArr.clear();
    }
    m_listeners.reset();
    // The destructor does not save the record, so changes worth keeping must be saved before the
    // purge.
    delete m_saveData;
    m_saveData = nullptr;
    if (s_sharedAppManager == this) s_sharedAppManager = nullptr;
}

// Advances the clock by frame time alone, starting from the device time read in init(); later
// changes to the system clock do not reach it here.
void AppManager::tick(float dt) {
    // Truncated towards zero: a frame of 0.0166 s adds 16 ms.
    m_svrTimeMs += static_cast<int64_t>(static_cast<double>(dt) * 1000.0);
}
