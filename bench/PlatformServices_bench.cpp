// Costs the game pays on the main thread: a settings setter (write + durable flush), loading a
// string file, and an asset path lookup.
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string freshDir() {
    // mkdtemp overwrites the six X's in place with a unique suffix, so tmpl is the template before
    // the call and the path of the created directory after it.
    std::string tmpl = (std::filesystem::temp_directory_path() / "velumi-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

void BM_SettingsSetAndFlush(benchmark::State& state) {
    const std::string dir = freshDir();
    {
        // The inner scope destroys the store before remove_all deletes the directory that holds
        // its file.
        engine::SettingsStore store(dir + "/settings.db");
        int i = 0;
        for (auto _ : state) {
            // The counter goes up before each write, so every iteration stores a value that
            // differs from the last one.
            store.setInt("plcnt", ++i);
            benchmark::DoNotOptimize(store.flush());
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsSetAndFlush)->Unit(benchmark::kMicrosecond);

void BM_LoadStringFile(benchmark::State& state) {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->setAssetRoot(VELUMI_ASSET_DIR);
    for (auto _ : state) {
        engine::ValueMap m = fu->getValueMapFromFile("raw/string_k.xml");
        if (m.empty()) state.SkipWithError("raw/string_k.xml missing or empty");
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_LoadStringFile)->Unit(benchmark::kMicrosecond);

void BM_FullPathThroughSearchPaths(benchmark::State& state) {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->setAssetRoot(VELUMI_ASSET_DIR);
    fu->setGameSearchPaths("ja");
    // Argument 1 looks up an asset name and argument 0 a name meant to match nothing, so the cost
    // of a hit and of a miss are reported separately as found:1 and found:0.
    const std::string name = state.range(0) ? "raw/SoundEffects.plist" : "no/such/file.webp";
    for (auto _ : state)
        benchmark::DoNotOptimize(fu->fullPathForFilename(name));
}
BENCHMARK(BM_FullPathThroughSearchPaths)->Arg(1)->Arg(0)->ArgNames({"found"});

} // namespace

BENCHMARK_MAIN();
