// Host texts of the game service arrive from another process: decoding any bytes must never
// crash, and only ever reach listeners through the known events.
#include "app/AppManager.h"
#include "engine/platform/FileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AppManager* core = [] {
        // Settings and the save file of this run stay out of the player's own folder.
        char dir[] = "/tmp/velumi-fuzz-XXXXXX";
        engine::FileUtils::getInstance()->setWritablePath(::mkdtemp(dir) ? dir : "/tmp");
        return AppManager::sharedAppManager();
    }();
    core->KvPlayGameMessageEnd(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
