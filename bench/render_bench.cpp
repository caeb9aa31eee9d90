// Drawing cost of the biggest board: 108 cards (back, face and mismatch mark each, 70 to 140
// pixels) and a few HUD pictures - 330 textured sprites - over the full-screen background, with a
// tenth of them turning or fading every frame. Measured with the accelerated SDL renderer (OpenGL,
// on this machine Mesa's llvmpipe through SDL's offscreen video driver) and with the software
// renderer that headless screenshots use. Also: loading 150 pictures into an empty texture cache.
//
// Each benchmark reports median_ms, the median of the individual frame (or load) times.
#include "AcceleratedWindow.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

void useAssets() {
    FileUtils* fu = FileUtils::getInstance();
    fu->setAssetRoot(VELUMI_ASSET_DIR);
    fu->setGameSearchPaths();
}

struct Board {
    Scene* scene = nullptr;
    std::vector<Sprite*> animated; // every tenth sprite
};

Sprite* picture(Node* parent, const std::string& file, float x, float y, float side) {
    Sprite* s = Sprite::create(file);
    Size size = s->getContentSize();
    if (size.width > 0) s->setScale(side / std::max(size.width, size.height));
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}

// 9 x 12 cards over the background; sizes cycle from 70 to 140 pixels.
Board buildBoard() {
    Director* d = Director::getInstance();
    View* view = View::createHeadless(720, 1280);
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::StretchToFill);
    d->setView(view);
    Board b;
    b.scene = Scene::create();
    picture(b.scene, "game/bg.webp", 360, 640, 1280);
    std::vector<Sprite*> all;
    for (int i = 0; i < 108; ++i) {
        float x = 40.0f + 80.0f * static_cast<float>(i % 9), y = 80.0f + 95.0f * static_cast<float>(i / 9);
        float side = 70.0f + static_cast<float>((i * 7) % 71);
        all.push_back(picture(b.scene, "game/card_back.webp", x, y, side));
        all.push_back(picture(b.scene, "card1/card_" + std::to_string(i % 28) + ".webp", x, y, side));
        all.push_back(picture(b.scene, "ani/wrong.webp", x, y, side * 0.6f));
    }
    const char* hud[] = {"game/topbase_rock.webp", "game/top_forest.webp", "game/pause.webp",
                         "game/item_1.webp",       "game/star_0.webp",     "game/time.webp"};
    for (int i = 0; i < 6; ++i)
        all.push_back(picture(b.scene, hud[i], 60.0f + 120.0f * static_cast<float>(i), 1220, 90));
    for (std::size_t i = 0; i < all.size(); i += 10)
        b.animated.push_back(all[i]);
    d->runWithScene(b.scene);
    d->stepFrames(1, 0);
    return b;
}

// Half of the animated sprites turn about the vertical axis, the other half fade.
void animate(Board& b, int frame) {
    for (std::size_t i = 0; i < b.animated.size(); ++i) {
        float t = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
        if (i % 2 == 0)
            b.animated[i]->setRotationY(std::fmod(t * 60.0f, 360.0f));
        else
            b.animated[i]->setOpacity(static_cast<std::uint8_t>(127.5f + 127.5f * std::sin(t)));
    }
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Runs frames with whatever renderer the Director has. With `finish` set (the GL renderer), each
// frame waits until the GPU - here llvmpipe's threads - has drawn it, so the time is the whole
// frame and not just the queueing of commands.
void runFrames(benchmark::State& state, Board& board, void (*finish)()) {
    std::vector<double> ms;
    int frame = 0;
    Director* d = Director::getInstance();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        animate(board, ++frame);
        d->drawFrame();
        if (finish) finish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["median_ms"] = median(ms);
}

void BM_BoardFrameAccelerated(benchmark::State& state) {
    AcceleratedWindow gpu;
    if (!gpu.error.empty()) {
        state.SkipWithError(gpu.error.c_str());
    } else {
        useAssets();
        Board board = buildBoard();
        state.SetLabel(gpu.renderer->getDriverName());
        Director::getInstance()->setRenderer(std::move(gpu.renderer));
        runFrames(state, board, gpu.finish);
    }
    // What was drawn goes before the window does.
    Director::destroyInstance();
    TextureCache::destroyInstance();
}
BENCHMARK(BM_BoardFrameAccelerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BoardFrameSoftware(benchmark::State& state) {
    useAssets();
    Board board = buildBoard();
    Director::getInstance()->setRenderer(HeadlessRenderer::create());
    runFrames(state, board, nullptr);
    Director::destroyInstance();
    TextureCache::destroyInstance();
}
BENCHMARK(BM_BoardFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadPicturesCold(benchmark::State& state) {
    useAssets();
    std::vector<std::string> files;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(VELUMI_ASSET_DIR) + "/gfx"))
        if (e.path().extension() == ".webp" && files.size() < 150) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    if (files.size() < 150) {
        state.SkipWithError("fewer than 150 pictures in the assets");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        TextureCache::destroyInstance();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        for (const std::string& f : files)
            benchmark::DoNotOptimize(TextureCache::getInstance()->addImage(f));
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["median_ms"] = median(ms);
    TextureCache::destroyInstance();
}
BENCHMARK(BM_LoadPicturesCold)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
