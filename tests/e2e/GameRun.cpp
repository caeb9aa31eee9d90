#include "GameRun.h"

#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "util/kvutils.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sys/wait.h>

namespace e2e {

namespace {
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}
} // namespace

RunResult runProgram(const std::vector<std::string>& args) {
    std::string cmd =
        "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software " + quote(VELUMI_BINARY);
    for (const auto& a : args)
        cmd += " " + quote(a);
    cmd += " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult runGame(const testsupport::TempDir& data, const std::vector<std::string>& args,
                  const std::string& script) {
    std::vector<std::string> all{"--data-dir", data.str(), "--assets", VELUMI_ASSET_DIR, "--seed", "7"};
    all.insert(all.end(), args.begin(), args.end());
    if (!script.empty()) {
        const std::string file = data.file("run.script");
        std::ofstream(file) << script;
        all.insert(all.end(), {"--headless", "--script", file});
    }
    return runProgram(all);
}

namespace {
// Reads the stores the way the game does, from the folder given; the engine's singletons are
// reset so that nothing of a previous read remains.
template <class F> auto withFolder(const std::string& dir, F f) {
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir);
    kvutils::setWritablePath(files->getWritablePath());
    engine::SettingsStore::destroyInstance();
    auto value = f();
    engine::SettingsStore::destroyInstance();
    return value;
}
std::unique_ptr<SaveData> loadSave(const std::string& dir) {
    auto save = std::make_unique<SaveData>();
    withFolder(dir, [&] { return SaveFile::load(*save); });
    return save;
}
} // namespace

Stored stored(const testsupport::TempDir& data) {
    return Stored{data.str()};
}
bool Stored::locked(int stage) const {
    return loadSave(dir)->getSingleStageLocked(0, 0, stage) != 0;
}
int Stored::stars(int stage) const {
    return loadSave(dir)->getSingleStageStarPoint(0, 0, stage);
}
bool Stored::cleared(int stage) const {
    return loadSave(dir)->getSingleStageCleared(0, 0, stage) != 0;
}
bool Stored::settingBool(const std::string& key, bool fallback) const {
    return withFolder(dir, [&] { return engine::SettingsStore::getInstance()->getBool(key, fallback); });
}
int Stored::settingInt(const std::string& key, int fallback) const {
    return withFolder(dir, [&] { return engine::SettingsStore::getInstance()->getInt(key, fallback); });
}
std::string Stored::settingText(const std::string& key) const {
    return withFolder(dir, [&] { return engine::SettingsStore::getInstance()->getText(key, ""); });
}

std::string toTitle() {
    return "wait 3.6\nexpect-scene TitleScene\n";
}

} // namespace e2e
