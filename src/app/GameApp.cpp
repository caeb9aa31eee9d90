#include "app/GameApp.h"
#include "app/PhotoDeck.h"
#include "app/WindowPlace.h"
#include "host/HostOps.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/SettingsStore.h"

#include "app/AppManager.h"
#include "app/LanguageCode.h"
#include "app/SaveData.h"
#include "app/ScriptRunner.h"
#include "app/ServiceTexts.h"
#include "app/VarList.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/StorageSync.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "host/DesktopHost.h"
#include "util/Log.h"
#include "util/kvutils.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace engine;

namespace {

// Stops a run that hangs: scripted runs are tests, and a test must end.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_stop; })) {
                  std::fprintf(stderr, "velumi: watchdog: the run took longer than %d s and was stopped\n",
                               seconds);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::thread m_thread;
};

constexpr double kFrameInterval = 1.0 / 60.0;
// A headless run without a script waits at most this long (simulated) for the title screen.
constexpr float kTitleWaitSeconds = 120.0f;

} // namespace

GameApp::GameApp(GameOptions options, FirstScreens screens)
    : m_options(std::move(options)), m_screens(std::move(screens)),
      m_createdAt(std::chrono::steady_clock::now()) {}

GameApp::~GameApp() {
    shutdown();
}

std::vector<std::string> GameApp::searchPathsFor(const std::string& language) {
    // The game's one lookup order, for the picture folder of this language.
    const std::string dir = LanguageCode::pictureDirectory(language);
    const std::string prefix = engine::FileUtils::kGameDir;
    return engine::FileUtils::gameSearchPaths(
        dir.compare(0, prefix.size(), prefix) == 0 ? dir.substr(prefix.size()) : std::string());
}

// ---------------------------------------------------------------------------------------------
// Start

bool GameApp::setUpWindow() {
    const WindowPlace::Geometry place =
        WindowPlace::choose(m_options, *SettingsStore::getInstance(), displays());
    View* view = View::createWithWindow(kWindowTitle, place.width, place.height);
    if (!view) {
        std::fprintf(stderr, "velumi: cannot open a window (%s); try --headless\n", SDL_GetError());
        return false;
    }
    if (place.x && place.y) SDL_SetWindowPosition(view->getWindow(), *place.x, *place.y);
    if (m_options.fullscreen) SDL_SetWindowFullscreen(view->getWindow(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    Director* director = Director::getInstance();
    director->setView(view);
    auto renderer = SdlRenderer::createForWindow(view->getWindow());
    if (!renderer) {
        std::fprintf(stderr, "velumi: cannot draw into the window: %s\n", SDL_GetError());
        return false;
    }
    director->setRenderer(std::move(renderer));
    return true;
}

std::vector<WindowPlace::Rect> GameApp::displays() {
    std::vector<WindowPlace::Rect> out;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count && i < 16; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

void GameApp::rememberWindow() {
    View* view = Director::getInstance()->getView();
    SDL_Window* window = view ? view->getWindow() : nullptr;
    if (!window) return;
    // A full-screen or maximised window says nothing about the window the player sized.
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    WindowPlace::Rect r;
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.w, &r.h);
    WindowPlace::remember(*SettingsStore::getInstance(), r);
    SettingsStore::getInstance()->flush();
}

void GameApp::windowPlaceChanged() {
    // A drag reports many moves; the place is written once the window has stood still a moment.
    constexpr float kQuietSeconds = 0.5f;
    m_placeQuiet = 0;
    if (m_placeHook) return;
    m_placeHook = Director::addFrameHook([this](float dt) {
        if (m_placeQuiet < 0) return;
        m_placeQuiet += dt;
        if (m_placeQuiet < kQuietSeconds) return;
        m_placeQuiet = -1;
        rememberWindow();
    });
}

void GameApp::mainLoopEnded() {
    rememberWindow();
}

void GameApp::setUpHeadless() {
    // Nothing is drawn between screenshots: a frame of a scripted run costs only the game's work.
    Director::getInstance()->setView(View::createHeadless(kDesignWidth, kDesignHeight));
}

bool GameApp::launchFinished() {
    if (m_started) return true;
    m_started = true;
    if (!claimFolders()) return false;
    startHost();
    // 1-3: drawing surface, frame rate, design resolution.
    if (!setUpDisplay()) return false;
    // 4-5: the core (device variables, sound, texts, save file) and the random numbers.
    if (!startCore()) return false;
    // 6-7: every tier uses the same pictures at the design size, so the scale stays 1.
    Director::getInstance()->setContentScaleFactor(static_cast<float>(kDesignHeight) / kDesignHeight);
    FileUtils::getInstance()->setSearchPaths(searchPathsFor(VarList::getInstance()->getSVR_VAR_Language()));
    // 8: the campaign starts with stage 1 open only.
    lockCampaignOnFirstStart();
    // 9-11: consent, then the first screen.
    showFirstScreen();
    g_bAppInitEnd = true;
    watchFirstFrame();
    return true;
}

bool GameApp::claimFolders() {
    auto* files = FileUtils::getInstance();
    if (!m_options.assetDir.empty()) files->setAssetRoot(m_options.assetDir);
    // The writable folder is fixed before anything reads it: the save file and the settings
    // store both take it on first use.
    if (!m_options.dataDir.empty()) {
        files->setWritablePath(m_options.dataDir);
    } else if (m_options.headless) {
        std::error_code ec;
        const auto base = std::filesystem::temp_directory_path(ec);
        std::string pattern = (ec ? std::filesystem::path("/tmp") : base).string() + "/velumi-run-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) {
            m_tempDataDir = made;
            files->setWritablePath(m_tempDataDir);
        }
    }
    if (files->getWritablePath().empty()) {
        std::fprintf(stderr, "velumi: no writable folder; nothing is saved\n");
    } else if (!m_instanceLock.acquire(files->getWritablePath())) {
        // A second game on the same folder would replace the first one's save mid-write.
        std::fprintf(stderr, "velumi: %s\n", m_instanceLock.message().c_str());
        return false;
    }
    // What the start writes (the start count, the country, a first device id) is committed once
    // the first picture is up (the frame hook below), in one transaction.
    if (!files->getWritablePath().empty()) SettingsStore::getInstance()->holdFlushes();
    return true;
}

void GameApp::startHost() {
    // A scripted or headless run has no use for a sound card (and no reason to complain about
    // a missing one); an explicit driver choice still wins.
    if (m_options.headless) ::setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::vector<const char*> hostArgv{"velumi"};
    // --lang wins; otherwise the language the player chose in the options, if any.
    const std::string chosen = m_options.language.empty() ? AppManager::getLanguageChoice() : std::string();
    if (!m_options.language.empty()) hostArgv.insert(hostArgv.end(), {"--lang", m_options.language.c_str()});
    if (!chosen.empty()) hostArgv.insert(hostArgv.end(), {"--lang", chosen.c_str()});
    if (!m_options.country.empty()) hostArgv.insert(hostArgv.end(), {"--country", m_options.country.c_str()});
    for (const auto& arg : m_options.hostArgs)
        hostArgv.push_back(arg.c_str());
    DesktopHost::Config config =
        DesktopHost::Config::fromArgs(static_cast<int>(hostArgv.size()), hostArgv.data());
    config.dataDir = FileUtils::getInstance()->getWritablePath();
    m_host = std::make_unique<DesktopHost>(config);
    m_host->install();
}

bool GameApp::setUpDisplay() {
    if (m_options.headless) {
        setUpHeadless();
    } else if (!setUpWindow()) {
        return false;
    }
    Director* director = Director::getInstance();
    m_host->attachWindow();
    m_host->attachToasts();
    if (Node* over = m_screens.overlay ? m_screens.overlay() : nullptr) {
        // One overlay holds both: the toasts (hidden between toasts) and the screens' own.
        Node* both = Node::create();
        if (RefPtr<Node> toasts = director->getOverlayNode()) {
            director->setOverlayNode(nullptr);
            both->addChild(toasts.get());
        }
        both->addChild(over, kOverlayZ);
        director->setOverlayNode(both);
    }
    director->setDisplayStats(false);
    setAnimationInterval(kFrameInterval);
    director->getView()->setDesignResolutionSize(
        kDesignWidth, kDesignHeight,
        WindowPlace::keepAspect(m_options, *SettingsStore::getInstance()) ? ResolutionPolicy::ShowAll
                                                                          : ResolutionPolicy::StretchToFill);
    return true;
}

bool GameApp::startCore() {
    AppManager* core = AppManager::sharedAppManager();
    if (!core) return false;
    // The service overlay speaks the language of the texts just loaded.
    m_host->setServiceTexts(
        [texts = ServiceTexts::fromCore()](const std::string& key) { return texts.get(key); });
    // Where the platform cannot keep the writable folder (a browser that refuses its storage),
    // the game goes on and says once that progress will not be kept.
    engine::StorageSync::setRefusedListener([this, texts = ServiceTexts::fromCore()] {
        if (m_host) m_host->toasts().push(texts.get("storage_not_kept"));
    });
    if (m_options.mute) {
        AppManager::setSoundOn(false);
        AppManager::setMusicOn(false);
    }
    if (!m_options.deck.empty()) addDeck(m_options.deck);
    // A fixed seed repeats the same deals.
    if (m_options.seed)
        kvutils::srand(*m_options.seed);
    else
        kvutils::srand();
    return true;
}

namespace {
void tellPlayer(const char* key) {
    if (AppManager* core = AppManager::sharedAppManager()) HostOps::makeToast(core->getstringDataStr(key));
}
} // namespace

void GameApp::addDeck(const std::string& dir) {
    const PhotoDeck::Tally tally = PhotoDeck::current().addFolder(dir);
    Log::info("app", "--deck %s: %d pictures added, %d refused, %d kept already", dir.c_str(), tally.added,
              tally.refused, tally.alreadyKept);
    if (tally.unreadableFolder) tellPlayer("photo_nofolder");
    if (tally.refused > 0) tellPlayer("photo_refused");
    if (tally.full)
        tellPlayer("photo_full");
    else if (tally.added > 0)
        tellPlayer("photo_added");
}

void GameApp::fileDropped(const std::string& path) {
    tellPlayer(PhotoDeck::messageKey(PhotoDeck::current().add(path)));
}

void GameApp::showFirstScreen() {
    if (m_screens.checkGdpr) m_screens.checkGdpr();
    Scene* first = nullptr;
    if (m_screens.agreementDue && m_screens.agreementDue() && m_screens.agreement) {
        first = m_screens.agreement();
    } else {
        if (m_screens.consentRequest) m_screens.consentRequest();
        if (m_screens.logo) first = m_screens.logo();
    }
    if (!first) first = Scene::create();
    Director::getInstance()->runWithScene(first);
}

void GameApp::watchFirstFrame() {
    // How long a start takes to show something: the hook of the second frame runs once the first
    // has been drawn.
    m_frameHook = Director::addFrameHook([this](float) {
        if (++m_framesSeen < 2) return; // the hook is called through a copy: count in the app
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - m_createdAt);
        Log::info("app", "first frame drawn %lld ms after start", static_cast<long long>(ms.count()));
        SettingsStore::getInstance()->releaseFlushes();
        Director::removeFrameHook(m_frameHook);
        m_frameHook = 0;
    });
}

void GameApp::lockCampaignOnFirstStart() {
    AppManager* core = AppManager::sharedAppManager();
    const int starts = AppManager::getPlayCnt() + 1;
    AppManager::setPlayCnt(starts);
    if (starts != 1 || !core || !core->m_saveData) return;
    for (int stage = kFirstLockedStage; stage < kCampaignStages; ++stage)
        core->m_saveData->setSingleStageLocked(0, 0, stage, 1);
    core->saveSaveData();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void GameApp::enteredBackground() {
    if (AppManager* core = AppManager::sharedAppManager()) core->applicationDidEnterBackground();
}

void GameApp::enteringForeground() {
    if (AppManager* core = AppManager::sharedAppManager()) core->applicationWillEnterForeground();
}

ContextAttributes GameApp::contextAttributes() const {
    return ContextAttributes{}; // 8 bits a channel, depth 24, stencil 8, no multisampling
}

void GameApp::screenSizeChanged(int width, int height) {
    View* view = Director::getInstance()->getView();
    if (!view || width <= 0 || height <= 0) return;
    const Size& frame = view->getFrameSize();
    if (frame.width == static_cast<float>(width) && frame.height == static_cast<float>(height)) return;
    const ResolutionPolicy policy = view->getResolutionPolicy();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                  policy == ResolutionPolicy::None ? ResolutionPolicy::StretchToFill
                                                                   : policy);
}

void GameApp::shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    if (m_shotHook) Director::removeFrameHook(m_shotHook);
    if (m_frameHook) Director::removeFrameHook(m_frameHook);
    if (m_placeHook) Director::removeFrameHook(m_placeHook);
    m_shotHook = m_frameHook = m_placeHook = 0;
    if (m_started) {
        rememberWindow();
        // The running screen goes first: its exit and destructor still talk to the core (music,
        // listeners, an online result to save), so the core must outlive it.
        Director::destroyInstance();
        AppManager::purgeSharedAppManager();
        VarList::purgeSharedVarLIst();
        AudioEngine::destroyInstance();
        // The engine ends: requests in flight are dropped before the managers that asked go.
        HttpClient::destroyInstance();
        Director::destroyInstance();
        if (m_screens.dispose) m_screens.dispose();
    }
    m_host.reset();
    if (!m_tempDataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_tempDataDir, ec);
    }
}

// ---------------------------------------------------------------------------------------------
// Running

std::string GameApp::runningSceneName() const {
    Director* director = Director::getInstance();
    if (director->isInTransition()) return "transition";
    Scene* scene = director->getRunningScene();
    if (!scene) return {};
    if (m_screens.nameOf) return m_screens.nameOf(scene);
    return scene->getName();
}

bool GameApp::writeScreenshot(const std::string& file) const {
    auto renderer = HeadlessRenderer::create(kDesignWidth, kDesignHeight);
    if (!renderer) return false;
    Director* director = Director::getInstance();
    renderer->beginFrame();
    if (Scene* scene = director->getRunningScene()) scene->visit(*renderer, AffineTransform::identity());
    if (Node* overlay = director->getOverlayNode()) overlay->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
    return renderer->saveScreenshot(file);
}

void GameApp::sendKey(const std::string& name) {
    Director* d = Director::getInstance();
    if (name == "back" || name == "escape")
        d->key(KeyCode::BACK);
    else if (name == "backspace")
        d->key(KeyCode::BACKSPACE);
    else if (name == "enter")
        d->key(KeyCode::ENTER);
    else if (name == "space")
        d->key(KeyCode::SPACE);
    else if (name == "left")
        d->key(KeyCode::LEFT_ARROW);
    else if (name == "right")
        d->key(KeyCode::RIGHT_ARROW);
    else if (name == "up")
        d->key(KeyCode::UP_ARROW);
    else if (name == "down")
        d->key(KeyCode::DOWN_ARROW);
    else if (name == "m" && m_host)
        m_host->onMuteKey();
    else if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        d->key(static_cast<KeyCode>(static_cast<int>(KeyCode::DIGIT_0) + (name[0] - '0')));
}

void GameApp::watchForTitleShot() {
    // --screenshot without a script: the first frame of the title screen is written, then the
    // program ends.
    m_shotHook = Director::addFrameHook([this](float) {
        if (runningSceneName() != "TitleScene") return;
        if (!writeScreenshot(m_options.screenshot)) m_shotFailed = true;
        Director::getInstance()->end();
    });
}

int GameApp::runProgram() {
    if (m_options.headless) return runHeadless();
    if (!m_options.screenshot.empty()) watchForTitleShot();
    const int status = run();
    return status != 0 ? status : (m_shotFailed ? 1 : 0);
}

int GameApp::runHeadless() {
    std::vector<ScriptRunner::Command> commands;
    if (!m_options.script.empty()) {
        std::string text;
        // Read before anything starts: a script that cannot run fails without side effects.
        if (!FileUtils::getInstance()->readFile(m_options.script, text, ScriptRunner::kMaxScriptBytes)) {
            std::fprintf(stderr, "velumi: cannot read the script %s (missing, or over %zu bytes)\n",
                         m_options.script.c_str(), ScriptRunner::kMaxScriptBytes);
            return 1;
        }
        std::string error;
        if (!ScriptRunner::parse(text, commands, error)) {
            std::fprintf(stderr, "velumi: %s\n", error.c_str());
            return 1;
        }
    }
    Watchdog watchdog(kWatchdogSeconds);
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) SDL_InitSubSystem(SDL_INIT_EVENTS);
    if (!launchFinished()) return 1;
    Director* director = Director::getInstance();
    int status = 0;
    if (!m_options.script.empty()) {
        ScriptRunner::Hooks hooks;
        hooks.sceneName = [this] { return runningSceneName(); };
        hooks.shot = [this](const std::string& file) { return writeScreenshot(file); };
        hooks.key = [this](const std::string& name) { sendKey(name); };
        // Real time: each frame ends at its own deadline on the wall clock; a late frame does not
        // make the next ones hurry (the deadlines move on from now).
        auto deadline = std::chrono::steady_clock::now();
        if (m_options.realtime)
            hooks.frameDone = [&deadline] {
                const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(kFrameInterval));
                deadline += frame;
                const auto now = std::chrono::steady_clock::now();
                if (deadline > now)
                    std::this_thread::sleep_until(deadline);
                else
                    deadline = now;
            };
        std::string error;
        if (!ScriptRunner::run(commands, hooks, error)) {
            std::fprintf(stderr, "velumi: %s\n", error.c_str());
            status = 1;
        }
    } else {
        const int limit = static_cast<int>(kTitleWaitSeconds / kFrameInterval);
        for (int i = 0; i < limit && !director->isEnded() && runningSceneName() != "TitleScene"; ++i)
            director->mainLoop(static_cast<float>(kFrameInterval));
    }
    if (!m_options.screenshot.empty() && !writeScreenshot(m_options.screenshot)) status = 1;
    shutdown();
    return status;
}
