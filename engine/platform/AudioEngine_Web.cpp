// The browser build has no threads: the start's effects are not decoded ahead but each on its
// first play (effectFor), a few milliseconds apiece, so the first screen never waits for them.
#include "engine/platform/AudioEngine.h"

namespace engine {

void AudioEngine::startDecoding() {
    m_toDecode.clear();
}

bool AudioEngine::joinDecoding() {
    return false;
}

} // namespace engine
