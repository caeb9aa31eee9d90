// Opens the play screen directly, in a window or headless, until the title and stage select
// exist to lead there. Leaving the play screen ends the program.
//
//   velumi_play_dev [--mode 0|1|2] [--play-stage N] [--frames N] [--headless] [--data-dir DIR]
//                   [--lang CODE]
#include "play/PlayScene.h"

#include "app/AppManager.h"
#include "app/ServiceTexts.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "host/DesktopHost.h"
#include "util/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Accepts a whole decimal number within lo and hi, both included, and leaves `out` untouched on
// failure. "12x" fails because parsing stops at the x, and "" because nothing is read. An
// overflowing number is clamped by strtol and then fails the range test for the limits used here.
bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Limits the language code to 1 to 15 lower-case letters or underscores, since it goes on to the
// search path setup. "en" passes; "../en" and "EN" do not.
bool plainName(const std::string& s) {
    return !s.empty() && s.size() < 16 &&
           s.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
}

// Holds the options that main fills in before run(), and sets up the engine from them at launch.
class PlayDevApp : public engine::Application {
public:
    // Sets up the renderer, then file paths, host and AppManager, and starts the scene last. A
    // false return reports that the launch failed.
    bool launchFinished() override {
        using namespace engine;
        Director* director = Director::getInstance();
        if (headless) {
            auto renderer = HeadlessRenderer::create(720, 1280);
            if (!renderer) return false;
            director->setRenderer(std::move(renderer));
        } else {
            // The 450 by 800 window has the same 9:16 shape as the 720 by 1280 design size, so
            // stretching does not distort the picture at this size.
            View* view = View::createWithWindow("Velumi play", 450, 800);
            if (!view) {
                Log::error("play", "no window");
                return false;
            }
            view->setDesignResolutionSize(720, 1280, ResolutionPolicy::StretchToFill);
            director->setView(view);
            auto renderer = SdlRenderer::createForWindow(view->getWindow());
            if (!renderer) return false;
            director->setRenderer(std::move(renderer));
        }
        auto* files = FileUtils::getInstance();
        std::error_code ec;
        // The error_code form reports a failure without throwing, for example when the directory
        // cannot be made.
        std::filesystem::create_directories(dataDir, ec);
        files->setWritablePath(dataDir);
        files->setGameSearchPaths(lang);
        DesktopHost::Config config;
        config.language = lang;
        host = std::make_unique<DesktopHost>(config);
        host->install();
        if (!headless) host->attachWindow();
        host->attachToasts();
        AppManager* app = AppManager::sharedAppManager();
        if (!app) return false;
        host->setServiceTexts(
            [texts = ServiceTexts::fromCore()](const std::string& key) { return texts.get(key); });
        app->m_isDealer = true;
        director->runWithScene(PlayScene::scene());
        return true;
    }

    bool headless = false;
    std::string lang = "en";
    std::string dataDir = (std::filesystem::temp_directory_path() / "velumi-play-dev").string();
    // Owned by the app so that the installed host outlives launchFinished.
    std::unique_ptr<DesktopHost> host;
};

} // namespace

int main(int argc, char** argv) {
    PlayDevApp app;
    // These are static members, so they can be set before any scene exists; the command line may
    // then replace the mode and stage.
    PlayScene::m_gamemode = PlayScene::MODE_STAGE;
    PlayScene::m_levelIdx = 0;
    PlayScene::m_stageIdx = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        long v = 0;
        const bool hasValue = i + 1 < argc;
        // A missing or rejected value makes its whole condition false and falls through to the
        // usage text and exit code 2. The extra ++i steps over a value that was used.
        if (arg == "--mode" && hasValue && parseInt(argv[i + 1], 0, 2, v)) {
            PlayScene::m_gamemode = static_cast<int>(v);
            ++i;
        } else if (arg == "--play-stage" && hasValue &&
                   parseInt(argv[i + 1], 1, PlayScene::kLastStage + 1, v)) {
            // Stages are counted from 1 on the command line and from 0 inside: 12 becomes index
            // 11.
            PlayScene::m_stageIdx = static_cast<int>(v - 1);
            ++i;
        } else if (arg == "--frames" && hasValue && parseInt(argv[i + 1], 1, 100000000, v)) {
            app.setFrameLimit(v);
            ++i;
        } else if (arg == "--data-dir" && hasValue) {
            app.dataDir = argv[++i];
        } else if (arg == "--lang" && hasValue && plainName(argv[i + 1])) {
            app.lang = argv[++i];
        } else if (arg == "--headless") {
            app.headless = true;
        } else {
            std::fprintf(
                stderr,
                "usage: velumi_play_dev [--mode 0|1|2] [--play-stage 1-500] [--frames N] [--headless]\n"
                "                       [--data-dir DIR] [--lang CODE]\n");
            return 2;
        }
    }
    return app.run();
}
