/*
 * Keeps the single host pointer: current() builds it through the registered factory on first use,
 * keeps it until setCurrent() replaces it, and logs and aborts when neither supplies one.
 */
#include "engine/scene/SceneHost.h"

#include "util/Log.h"

#include <cstdlib>

namespace engine {

namespace {
SceneHost* s_host = nullptr;
SceneHost::Factory s_factory = nullptr;
} // namespace

SceneHost* SceneHost::current() {
    if (!s_host && s_factory) s_host = s_factory();
    if (!s_host) {
        Log::error("engine", "a scene object was used with nothing to run the scenes");
        std::abort();
    }
    return s_host;
}

void SceneHost::setCurrent(SceneHost* host) {
    s_host = host;
}

void SceneHost::setFactory(Factory factory) {
    s_factory = factory;
}

} // namespace engine
