// The desktop decodes the start's sound effects on a worker thread, so the first screen does not
// wait for them.
#include "engine/platform/AudioEngine.h"

namespace engine {

void AudioEngine::startDecoding() {
    m_loader = std::thread([this] { decodeWaiting(); });
}

bool AudioEngine::joinDecoding() {
    if (!m_loader.joinable()) return false;
    m_loader.join();
    return true;
}

} // namespace engine
