// The toolkit demo: a window with the demo screen. Click the buttons; Escape answers a popup
// with "no" (or "ok"), and on the bare screen it quits.
//
//   velumi_uidemo [--frames N] [--lang en]
#include "UiDemoScreen.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "util/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

class UiDemoApp : public engine::Application {
public:
    bool launchFinished() override {
        using namespace engine;
        View* view = View::createWithWindow("Velumi toolkit demo", 450, 800);
        if (!view) {
            Log::warn("uidemo", "no window");
            return false;
        }
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::StretchToFill);
        Director* director = Director::getInstance();
        director->setView(view);
        auto renderer = SdlRenderer::createForWindow(view->getWindow());
        if (!renderer) return false;
        director->setRenderer(std::move(renderer));

        auto* files = FileUtils::getInstance();
        // Settings and the save file of a demo run stay out of the player's own folder.
        const auto data = std::filesystem::temp_directory_path() / "velumi-uidemo";
        std::error_code ec;
        std::filesystem::create_directories(data, ec);
        files->setWritablePath(data.string());
        files->setGameSearchPaths(lang);
        director->runWithScene(UiDemoScreen::scene());
        return true;
    }
    std::string lang = "en";
};

} // namespace

int main(int argc, char** argv) {
    UiDemoApp app;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            const long n = std::strtol(argv[++i], nullptr, 10);
            if (n > 0) app.setFrameLimit(n);
        } else if (arg == "--lang" && i + 1 < argc) {
            const std::string lang = argv[++i];
            // Only a plain folder name, never a path.
            if (!lang.empty() && lang.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos)
                app.lang = lang;
        } else {
            std::fprintf(stderr, "usage: velumi_uidemo [--frames N] [--lang CODE]\n");
            return 2;
        }
    }
    return app.run();
}
