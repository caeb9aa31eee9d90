/*
 * Puts a recording host and the game's assets on top of the headless engine, and leaves the core
 * unmade until start() has given the host its language, country and device answers.
 */
#include "support/AppFixture.h"

#include "app/VarList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

#include <cstdlib>

namespace testsupport {

void AppFixture::SetUp() {
    // Silent but working sound, also when the program is run outside CTest.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    HeadlessFixture::SetUp();
    host = std::make_unique<RecordingHost>();
    host->install();
    auto* files = engine::FileUtils::getInstance();
    files->setAssetRoot(VELUMI_ASSET_DIR);
    files->setGameSearchPaths();
    files->setWritablePath(dir.str());
}

void AppFixture::TearDown() {
    // The engine goes first, so the recording host still exists while the engine's objects are
    // destroyed.
    HeadlessFixture::TearDown();
    host.reset();
}

AppManager* AppFixture::start(const std::string& language, const std::string& country) {
    host->answer("getLanguage", language);
    host->answer("getCountry", country);
    host->answer("getDeviceUuid", std::string("device-1"));
    return AppManager::sharedAppManager();
}

} // namespace testsupport
