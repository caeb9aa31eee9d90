// The page mounts the writable folder on the browser's IndexedDB and loads it before the game
// starts (web/velumi-page.js); here each finished write asks the page to copy the folder back.
// The page notes a refused or full storage; a frame hook passes that on once.
#include "engine/platform/StorageSync.h"

#include "engine/base/FrameHooks.h"

#include <emscripten.h>

#include <utility>

namespace engine {

namespace {
std::function<void()> s_listener;
bool s_told = false;

bool pageSaysRefused() {
    return EM_ASM_INT({ return Module.velumiStorageRefused ? 1 : 0; }) != 0;
}

void watch() {
    static const bool hooked = FrameHooks::add([](float) {
                                   if (s_told || !s_listener || !pageSaysRefused()) return;
                                   s_told = true;
                                   s_listener();
                               }) != 0;
    (void)hooked;
}
} // namespace

void StorageSync::written() {
    EM_ASM({
        if (Module.velumiSyncStorage) Module.velumiSyncStorage();
    });
}

bool StorageSync::kept() {
    return !pageSaysRefused();
}

void StorageSync::setRefusedListener(std::function<void()> listener) {
    s_listener = std::move(listener);
    watch();
}

} // namespace engine
