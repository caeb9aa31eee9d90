// Save and load of a full record: every one of the 503 stage entries set, written through the
// masked, synced save file and read back as the game does at start.
#include "app/AppManager.h"
#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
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
        kvutils::setWritablePath(m_path + "/");
    }
    ~SaveDir() {
        kvutils::setWritablePath("");
        // The settings database lives in this folder too; the next run opens its own.
        engine::SettingsStore::destroyInstance();
        std::error_code ec;
        if (m_path != "/tmp") std::filesystem::remove_all(m_path, ec);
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

// The application core as the game starts it, headless, on a fresh writable folder.
AppManager* startCore() {
    AppManager::allowRestartForTests();
    return AppManager::sharedAppManager();
}

void BM_saveSaveData(benchmark::State& state) {
    SaveDir dir;
    AppManager* core = startCore();
    fillAll(*core->m_saveData);
    for (auto _ : state)
        benchmark::DoNotOptimize(core->saveSaveData());
    AppManager::purgeSharedAppManager();
}
BENCHMARK(BM_saveSaveData)->Unit(benchmark::kMillisecond);

void BM_loadSaveData(benchmark::State& state) {
    SaveDir dir;
    AppManager* core = startCore();
    fillAll(*core->m_saveData);
    core->saveSaveData();
    for (auto _ : state) {
        // A fresh record, as at start, so the document is applied each time.
        delete core->m_saveData;
        core->m_saveData = new SaveData();
        core->loadSaveData();
        if (core->m_saveData->getSaveIdx() != 1) state.SkipWithError("save file did not load");
    }
    AppManager::purgeSharedAppManager();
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
