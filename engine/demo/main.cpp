// velumi-engine-demo: the engine's drawing on one screen.
//
//   velumi-engine-demo [--size WxH] [--frames N]            a window (drag the list with the mouse)
//   velumi-engine-demo --headless --screenshot OUT.png      a PNG of the design area, no window
#include "DemoScene.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontCache.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace engine;

namespace {

// A negative frame count means none was given: the window then gets no limit and the headless run
// draws two frames. The size applies to the window only.
struct Options {
    bool headless = false;
    std::string screenshot;
    int width = 450, height = 800;
    long frames = -1;
    std::string assets;
};

// A flag that lacks its value fails its `more` test and ends in the last branch, so it is refused
// just like an unknown flag.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--screenshot" && more) {
            o.screenshot = argv[++i];
        } else if (a == "--assets" && more) {
            o.assets = argv[++i];
        } else if (a == "--frames" && more) {
            char* end = nullptr;
            o.frames = std::strtol(argv[++i], &end, 10);
            // Text after the digits, as in "10x", leaves `end` short of the terminator. The upper
            // bound also lets runHeadless narrow the count to int without loss.
            if (*end || o.frames < 0 || o.frames > 1000000) return false;
        } else if (a == "--size" && more) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 90 || o.height < 160 ||
                o.width > 4096 || o.height > 4096)
                return false;
        } else {
            return false;
        }
    }
    return !(o.headless && o.screenshot.empty());
}

// Has to run before a scene is built, since the scene's sprites and fonts are named by relative
// paths.
void useAssets(const Options& o) {
    FileUtils* fu = FileUtils::getInstance();
    if (!o.assets.empty()) fu->setAssetRoot(o.assets);
    fu->setGameSearchPaths();
}

// Sets the view and the renderer before the scene is built and run, and returns the process exit
// code: 1 if there is no renderer or the picture could not be saved.
int runHeadless(const Options& o) {
    Director* d = Director::getInstance();
    View* view = View::createHeadless(720, 1280);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::StretchToFill);
    d->setView(view);
    auto renderer = HeadlessRenderer::create();
    if (!renderer) return 1;
    // Ownership moves to the director on the next line, which empties `renderer`; this pointer
    // still reaches the same object for the screenshot.
    HeadlessRenderer* r = renderer.get();
    d->setRenderer(std::move(renderer));
    d->runWithScene(createDemoScene(false));
    // A fixed step instead of real time keeps the picture independent of the machine's speed.
    d->stepFrames(o.frames < 0 ? 2 : static_cast<int>(o.frames), 1.0f / 60.0f);
    bool ok = r->saveScreenshot(o.screenshot);
    if (ok) std::printf("wrote %s\n", o.screenshot.c_str());
    return ok ? 0 : 1;
}

// Windowed counterpart of runHeadless; it keeps its own copy of the options, and launchFinished
// gives false when the window or renderer cannot be made.
class DemoApp : public Application {
public:
    explicit DemoApp(const Options& o) : m_options(o) {}
    bool launchFinished() override {
        View* view = View::createWithWindow("Velumi engine demo", m_options.width, m_options.height);
        if (!view) return false;
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
        Director* d = Director::getInstance();
        d->setView(view);
        auto renderer = SdlRenderer::createForWindow(view->getWindow());
        if (!renderer) return false;
        // The driver is printed before the move below, after which `renderer` is null.
        std::printf("renderer: %s%s\n", renderer->getDriverName(),
                    renderer->isAccelerated() ? " (accelerated)" : "");
        d->setRenderer(std::move(renderer));
        d->runWithScene(createDemoScene(true));
        if (m_options.frames >= 0) setFrameLimit(m_options.frames);
        return true;
    }

private:
    Options m_options;
};

} // namespace

// Exits with 2 for a bad command line, otherwise with the result of the chosen mode.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--size WxH] [--frames N] [--assets DIR]\n"
                     "       %s --headless --screenshot OUT.png [--frames N] [--assets DIR]\n",
                     argv[0], argv[0]);
        return 2;
    }
    useAssets(o);
    int rc = 0;
    if (o.headless) {
        rc = runHeadless(o);
    } else {
        DemoApp app(o);
        rc = app.run();
    }
    // By now the application object has gone out of scope. The director, which was handed the
    // scene and renderer, goes before the texture and font caches.
    Director::destroyInstance();
    TextureCache::destroyInstance();
    FontCache::destroyInstance();
    return rc;
}
