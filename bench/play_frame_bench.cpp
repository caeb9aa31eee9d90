// Frame cost of the play screen on its biggest board: 108 cards (board size 7) in stage mode,
// with a pair taken and a mismatch made every 20 frames, so cards are always turning, blinking
// or bursting. update_ms is the game's per-frame work alone (scheduler, actions, the screen's
// clocks and HUD; no renderer); frame_ms is update and draw with the software renderer that
// headless runs use, and with the accelerated SDL renderer where one exists.
//
// Each benchmark reports the median of the individual frame times.
#include "AcceleratedWindow.h"
#include "app/AppManager.h"
#include "app/VarList.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "play/PlayScene.h"
#include "rules/Card_Info.h"
#include "rules/GameData.h"
#include "rules/StageSolver.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

class PlayBoard {
public:
    PlayBoard() {
        m_dir = std::filesystem::temp_directory_path() / ("velumi-play-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        auto* files = FileUtils::getInstance();
        files->setAssetRoot(VELUMI_ASSET_DIR);
        files->setGameSearchPaths();
        files->setWritablePath(m_dir.string());
        Director* d = Director::getInstance();
        View* view = View::createHeadless(720, 1280);
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::StretchToFill);
        d->setView(view);
        AppManager::allowRestartForTests();
        AppManager* app = AppManager::sharedAppManager();
        app->m_isDealer = true;
        PlayScene::m_gamemode = PlayScene::MODE_STAGE;
        PlayScene::m_stageIdx = 0;
        Scene* scene = PlayScene::scene();
        m_scene = static_cast<PlayScene*>(scene->getChildren().front());
        d->runWithScene(scene);
        for (int i = 0; i < 600 && m_scene->getState() != PlayScene::STATE_PLAY; ++i)
            d->stepFrames(1, kFrame);
        deal();
    }
    ~PlayBoard() {
        Director::destroyInstance();
        AppManager::purgeSharedAppManager();
        VarList::purgeSharedVarLIst();
        SettingsStore::destroyInstance();
        TextureCache::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A fresh 108-card board, open for play.
    void deal() {
        StageSolver* solver = m_scene->m_solver;
        StageData data = solver->stageData();
        data.boardSize = 7;
        data.cardCount = 108;
        data.kindCount = 28;
        solver->resetBoard();
        solver->setStageData(data);
        solver->initBoard();
        solver->startGame();
        Director::getInstance()->stepFrames(30, kFrame);
    }

    // Every 20 frames a pair, 10 frames later a mismatch; a new board when few cards are left.
    void play(int frame) {
        StageSolver* solver = m_scene->m_solver;
        if (solver->cards().size() < 24) deal();
        if (frame % 10 != 0) return;
        std::map<int, std::vector<Card_Info*>> byKind;
        for (const auto& c : solver->cards())
            if (!c->m_turning && !c->m_faceUp) byKind[c->m_kind].push_back(c.get());
        if (byKind.size() < 2) return;
        Card_Info *a = nullptr, *b = nullptr;
        if (frame % 20 == 0) {
            for (auto& [kind, cards] : byKind)
                if (cards.size() >= 2) {
                    a = cards[0];
                    b = cards[1];
                    break;
                }
        } else {
            a = byKind.begin()->second.front();
            b = std::next(byKind.begin())->second.front();
        }
        if (!a || !b) return;
        const std::size_t before = solver->cards().size();
        solver->setSelCard(a->m_row, a->m_col);
        solver->setSelCard(b->m_row, b->m_col);
        m_matched += static_cast<int64_t>(before - solver->cards().size());
    }

    void run(benchmark::State& state, void (*finish)()) {
        std::vector<double> ms;
        int frame = 0;
        Director* d = Director::getInstance();
        for (auto _ : state) {
            play(++frame);
            auto t0 = std::chrono::steady_clock::now();
            d->stepFrames(1, kFrame);
            if (finish) finish();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        state.counters["median_ms"] = median(ms);
        // Shows the board really was played: cards matched over the run.
        state.counters["cards_matched"] = static_cast<double>(m_matched);
    }

private:
    int64_t m_matched = 0;
    std::filesystem::path m_dir;
    PlayScene* m_scene = nullptr;
};

void BM_PlayUpdate(benchmark::State& state) {
    PlayBoard board;
    board.run(state, nullptr);
}
BENCHMARK(BM_PlayUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlayFrameSoftware(benchmark::State& state) {
    PlayBoard board;
    Director::getInstance()->setRenderer(HeadlessRenderer::create());
    board.run(state, nullptr);
}
BENCHMARK(BM_PlayFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlayFrameAccelerated(benchmark::State& state) {
    AcceleratedWindow gpu;
    if (!gpu.error.empty()) {
        state.SkipWithError(gpu.error.c_str());
        return;
    }
    PlayBoard board;
    state.SetLabel(gpu.renderer->getDriverName());
    Director::getInstance()->setRenderer(std::move(gpu.renderer));
    board.run(state, gpu.finish);
}
BENCHMARK(BM_PlayFrameAccelerated)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
