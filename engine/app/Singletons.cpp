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
}

} // namespace engine
