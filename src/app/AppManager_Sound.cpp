/*
 * Reads the effect table into a map from id to file, hands those files to the audio engine for
 * decoding, and plays effects by id through that map and a second map of flags. soundLoad has to
 * run first: until both maps exist, playSoundEffect returns 0. Background tracks bypass the table
 * and are named by file. One helper adds the mfx/ folder everywhere, so preload, play and unload
 * use the same string for the same file.
 */
#include "app/AppManager.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"

namespace {
std::string soundPath(const std::string& file) {
    return "mfx/" + file;
}
} // namespace

bool AppManager::soundLoad() {
    if (m_effectFiles) return true;
    // The loudness the player chose, before anything plays.
    m_audio->setMusicVolume(static_cast<float>(getMusicVolume()) / 100.0f);
    m_audio->setEffectsVolume(static_cast<float>(getEffectVolume()) / 100.0f);
    m_effectFiles = std::make_unique<std::unordered_map<std::string, std::string>>();
    auto* files = engine::FileUtils::getInstance();
    // An empty path leaves the map allocated but empty: loading still returns true, and each
    // effect asked for later returns 0.
    const std::string path = files->fullPathForFilename(kEffectTable);
    if (!path.empty()) {
        for (const auto& [id, value] : files->getValueMapFromFile(path))
            m_effectFiles->emplace(id, value.asString());
    }
    if (!m_effectLoaded) {
        m_effectLoaded = std::make_unique<std::map<std::string, bool>>();
        std::vector<std::string> paths;
        for (const auto& [id, file] : *m_effectFiles) {
            paths.push_back(soundPath(file));
            (*m_effectLoaded)[id] = true;
        }
        // Decoded off the main thread: the first picture does not wait for the sounds.
        m_audio->preloadEffectsInBackground(paths);
    }
    return true;
}

bool AppManager::soundUnLoad() {
    if (!m_effectFiles) return false;
    for (const auto& [id, file] : *m_effectFiles) {
        if (m_effectLoaded) (*m_effectLoaded)[id] = false;
        m_audio->unloadEffect(soundPath(file));
    }
    return true;
}

// Returns 0 when nothing is started: tables not loaded, unknown id, cleared flag or sound switched
// off.
unsigned AppManager::playSoundEffect(const std::string& id) {
    if (!m_effectLoaded || !m_effectFiles) return 0;
    auto flag = m_effectLoaded->find(id);
    if (flag == m_effectLoaded->end() || !flag->second || !getSoundOn()) return 0;
    auto file = m_effectFiles->find(id);
    if (file == m_effectFiles->end()) return 0;
    return m_audio->playEffect(soundPath(file->second), false, 0.0f, 1.0f);
}

void AppManager::stopSoundEffect(unsigned handle) {
    m_audio->stopEffect(handle);
}

void AppManager::playBackgroundTrack(const std::string& file) {
    // Stopping comes before the music switch is tested, so a call with music off still silences
    // the old track.
    if (m_audio->isBackgroundMusicPlaying()) m_audio->stopBackgroundMusic(false);
    if (!getMusicOn()) return;
    m_audio->preloadBackgroundMusic(soundPath(file));
    m_audio->playBackgroundMusic(soundPath(file), true);
}

void AppManager::stopBackgroundTrack() {
    m_audio->stopBackgroundMusic(false);
}
void AppManager::soundResume() {
    m_audio->resumeBackgroundMusic();
}
