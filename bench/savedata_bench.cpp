// Save and load of a full record: every one of the 503 stage entries set, written through the
// masked, synced save file and read back as the game does at start.
#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "util/kvutils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class SaveDir {
public:
    SaveDir() {
        char pattern[] = "/tmp/velumi-savebench-XXXXXX";
        m_path = ::mkdtemp(pattern) ? pattern : "/tmp";
        kvutils::setWritablePath(m_path);
    }
    ~SaveDir() {
        kvutils::setWritablePath("");
        std::error_code ec;
        if (m_path != "/tmp")
            std::filesystem::remove_all(m_path, ec);
    }

private:
    std::string m_path;
};

void fillAll(SaveData& d) {
    d.setWin(120);
    d.setDraw(4);
    d.setLose(80);
    d.setItemZeroTime(1766448000000LL);
    d.setLoginTime(1766448000000LL);
    for (int mode = 0; mode < SaveData::kModeCount; ++mode) {
        for (int level = 0; level < SaveData::levelCount(mode); ++level) {
            d.setQuestIndex(mode, level, SaveData::stageCount(mode, level));
            for (int stage = 0; stage < SaveData::stageCount(mode, level); ++stage) {
                d.setSingleStageStarPoint(mode, level, stage, 1 + stage % 3);
                d.setSingleStageScore(mode, level, stage, 1000000LL + stage * 37);
                d.setSingleStageLocked(mode, level, stage, stage % 7 == 0);
                d.setSingleStageCleared(mode, level, stage, 1);
            }
        }
    }
}

void BM_saveSaveData(benchmark::State& state) {
    SaveDir dir;
    SaveData d;
    fillAll(d);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFile::save(d));
}
BENCHMARK(BM_saveSaveData)->Unit(benchmark::kMillisecond);

void BM_loadSaveData(benchmark::State& state) {
    SaveDir dir;
    SaveData full;
    fillAll(full);
    SaveFile::save(full);
    for (auto _ : state) {
        SaveData d; // a fresh record, as at start, so the document is applied each time
        if (SaveFile::load(d) != SaveFile::LoadResult::Loaded)
            state.SkipWithError("save file did not load");
        benchmark::DoNotOptimize(d.getSaveIdx());
    }
}
BENCHMARK(BM_loadSaveData)->Unit(benchmark::kMillisecond);

// The two halves of a save: building the document, and writing it durably.
void BM_toJsonStr(benchmark::State& state) {
    SaveData d;
    fillAll(d);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.toJsonStr());
}
BENCHMARK(BM_toJsonStr)->Unit(benchmark::kMillisecond);

void BM_writeDurably(benchmark::State& state) {
    SaveDir dir;
    SaveData d;
    fillAll(d);
    const std::string bytes = d.toJsonStr();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFile::writeDurably(SaveFile::kFileName, bytes));
}
BENCHMARK(BM_writeDurably)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
