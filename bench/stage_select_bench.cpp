// Building the stage select: 500 stage buttons on the scroll list, with the core started on a
// fresh data folder and the committed assets (pictures come from the texture cache after the
// first build, as they do in the game).
#include "app/AppManager.h"
#include "app/GameApp.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "scenes/StageScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

void BM_BuildStageSelect(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto dir = std::filesystem::temp_directory_path() / "velumi-stage-bench";
    std::filesystem::create_directories(dir);
    auto* files = engine::FileUtils::getInstance();
    files->setAssetRoot(VELUMI_ASSET_DIR);
    files->setWritablePath(dir.string());
    files->setSearchPaths(GameApp::searchPathsFor("en"));
    AppManager::allowRestartForTests();
    AppManager::sharedAppManager();
    for (auto _ : state) {
        engine::AutoreleasePool pool;
        StageScene* screen = StageScene::create();
        if (!screen || screen->m_stageLayers[0]->getChildrenCount() != StageScene::kStages) {
            state.SkipWithError("the stage select was not built");
            break;
        }
        benchmark::DoNotOptimize(screen);
    }
    AppManager::purgeSharedAppManager();
    engine::Director::destroyInstance();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BuildStageSelect)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
