#include "engine/app/Singletons.h"

#include "engine/app/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontCache.h"
#include "engine/render/FontSelector.h"
#include "engine/render/TextureCache.h"
#include "util/kvutils.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<Singletons::Reset>& added() {
    static std::vector<Singletons::Reset> resets;
    return resets;
}
} // namespace

void Singletons::add(Reset reset) {
    auto& resets = added();
    if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void Singletons::resetAll() {
    // The scenes end first, while everything they may call on the way out still exists (as at
    // the end of the game); then the objects above the engine, which may still reach the
    // Director (a fresh, empty one is ended again); last the engine's services they used.
    Director::destroyInstance();
    const std::vector<Reset> resets = added(); // a reset may make another object, and so add
    for (auto it = resets.rbegin(); it != resets.rend(); ++it)
        (*it)();
    Director::destroyInstance();
    HttpClient::destroyInstance();
    AudioEngine::destroyInstance();
    BitmapFont::purgeCache();
    FontSelector::purgeCache();
    TextureCache::destroyInstance();
    FontCache::destroyInstance();
    SettingsStore::destroyInstance();
    FileUtils::destroyInstance();
    kvutils::resetState(); // the random state and the writable folder, below the engine
}

} // namespace engine
