/*
 * Plays sound effects and one music track through SDL_mixer. A play goes through effectFor, which
 * takes the decoded chunk from m_effects, else waits for a running worker, else reads and decodes
 * the file on the spot. The worker and the main thread share m_toDecode and m_decoded without a
 * lock, so finishBackgroundLoad joins the worker before the main thread touches them. m_open turns
 * true only at the end of a successful start, and the calls into the mixer depend on it.
 */
#include "engine/platform/AudioEngine.h"

#include "engine/platform/FileUtils.h"
#include "util/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

std::unique_ptr<AudioEngine> s_instance;

// Reads a sound through the search paths, refusing files over `limit`.
bool readSound(const std::string& file, size_t limit, std::string& out) {
    bool ok = FileUtils::getInstance()->readFile(file, out, limit);
    if (!ok) Log::warn("AudioEngine", "cannot read %s", file.c_str());
    return ok;
}

} // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!s_instance) s_instance.reset(new AudioEngine());
    return s_instance.get();
}

void AudioEngine::destroyInstance() {
    s_instance.reset();
}

AudioEngine::AudioEngine() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::info("AudioEngine", "no audio (%s); staying silent", SDL_GetError());
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::warn("AudioEngine", "no Ogg Vorbis support (%s)", Mix_GetError());
    // A failure here undoes the earlier steps in reverse and leaves m_open false, so the
    // destructor will not close them a second time.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::warn("AudioEngine", "cannot open the sound device (%s); staying silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    m_channelHandle.assign(kChannels, 0);
    m_open = true;
}

AudioEngine::~AudioEngine() {
    // Joins first: destroying a std::thread that is still joinable ends the program, and the
    // chunks it decoded must reach m_effects to be freed below.
    finishBackgroundLoad();
    if (!m_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, chunk] : m_effects)
        Mix_FreeChunk(chunk);
    m_effects.clear();
    if (m_music) Mix_FreeMusic(m_music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {
Mix_Chunk* decode(const std::string& file, const std::string& data) {
    // The final 1 makes SDL_mixer close the RWops. The chunk holds decoded samples of its own, so
    // `data` need only last for this call.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    if (!chunk) Log::warn("AudioEngine", "%s is not a playable sound: %s", file.c_str(), Mix_GetError());
    return chunk;
}
} // namespace

Mix_Chunk* AudioEngine::effectFor(const std::string& file) {
    if (!m_open) return nullptr;
    if (auto it = m_effects.find(file); it != m_effects.end()) return it->second;
    // Waits for the whole batch, not just this file. If the file was not in it or failed to
    // decode, it is read and decoded below.
    if (m_loader.joinable()) {
        finishBackgroundLoad();
        if (auto it = m_effects.find(file); it != m_effects.end()) return it->second;
    }
    std::string data;
    if (!readSound(file, kMaxEffectFileBytes, data)) return nullptr;
    Mix_Chunk* chunk = decode(file, data);
    // Failures are not remembered, so the next request for a bad file reads it again.
    if (chunk) m_effects.emplace(file, chunk);
    return chunk;
}

void AudioEngine::preloadEffectsInBackground(const std::vector<std::string>& files) {
    if (!m_open) return;
    finishBackgroundLoad();
    // Read here: the search paths belong to the main thread.
    for (const std::string& file : files) {
        // Skips only what is already decoded. A name listed twice in `files` is decoded twice, and
        // finishBackgroundLoad drops the second chunk.
        if (m_effects.count(file)) continue;
        std::string data;
        if (readSound(file, kMaxEffectFileBytes, data)) m_toDecode.emplace_back(file, std::move(data));
    }
    if (m_toDecode.empty()) return;
    startDecoding();
}

void AudioEngine::decodeWaiting() {
    for (auto& [file, data] : m_toDecode)
        m_decoded.emplace_back(file, decode(file, data));
}

void AudioEngine::finishBackgroundLoad() {
    if (!joinDecoding()) return;
    for (auto& [file, chunk] : m_decoded) {
        if (!chunk) continue;
        // The chunk already in the map stays, since a channel may be playing it.
        if (!m_effects.emplace(file, chunk).second) Mix_FreeChunk(chunk); // decoded twice
    }
    m_decoded.clear();
    m_toDecode.clear();
}

bool AudioEngine::preloadEffect(const std::string& file) {
    return effectFor(file) != nullptr;
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Takes in the worker's chunks first, so a sound still decoding is found here and does not
    // turn up in the map after its unload.
    finishBackgroundLoad();
    auto it = m_effects.find(file);
    if (it == m_effects.end()) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        // Mix_GetChunk also reports the last chunk of a finished channel, hence the Mix_Playing
        // test. Paused channels count as playing and are halted too.
        if (Mix_GetChunk(ch) == it->second && Mix_Playing(ch)) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
    m_effects.erase(it);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pan, float gain) {
    Mix_Chunk* chunk = effectFor(file);
    if (!chunk) return 0;
    // The last argument counts repeats: 0 plays once, -1 loops until halted. Channel -1 picks any
    // free one.
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) {
        // Keeps `ch` a valid index into m_channelHandle, which has kChannels entries.
        if (ch >= kChannels) Mix_HaltChannel(ch);
        return 0; // every channel busy
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    gain = std::clamp(gain, 0.0f, 1.0f) * m_effectsVolume;
    // A channel keeps its last volume, so each play sets it. Gain 0.5 with effects volume 0.5
    // gives 0.25 * 128 + 0.5 = 32.5, cut to 32.
    Mix_Volume(ch, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
    // Only the side turned away from gets quieter: pan 0.5 gives left 127 and right 255, pan -1
    // gives 255 and 0.
    auto left = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f - pan));
    auto right = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f + pan));
    Mix_SetPanning(ch, left, right); // 255/255 removes the panning a channel's last sound had
    unsigned handle = m_nextHandle++;
    // After the counter wraps, 0 is skipped because it means "not played".
    if (m_nextHandle == 0) m_nextHandle = 1;
    m_channelHandle[static_cast<size_t>(ch)] = handle;
    return handle;
}

int AudioEngine::channelOf(unsigned handle) const {
    if (!m_open || handle == 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch) {
        // A channel reused by a later sound carries that sound's handle instead.
        if (m_channelHandle[static_cast<size_t>(ch)] == handle && Mix_Playing(ch)) return ch;
    }
    return -1;
}

void AudioEngine::stopEffect(unsigned handle) {
    int ch = channelOf(handle);
    if (ch >= 0) Mix_HaltChannel(ch);
}

bool AudioEngine::isEffectPlaying(unsigned handle) const {
    int ch = channelOf(handle);
    // Mix_Playing stays true for a paused channel, so channelOf still finds it for stopEffect and
    // the pause is tested here.
    return ch >= 0 && !Mix_Paused(ch);
}

void AudioEngine::stopAllEffects() {
    if (m_open) Mix_HaltChannel(-1);
}

void AudioEngine::pauseAllEffects() {
    if (m_open) Mix_Pause(-1);
}

void AudioEngine::resumeAllEffects() {
    if (m_open) Mix_Resume(-1);
}

// Loads the new music before letting go of the old, so a failed load leaves the current track
// playing. A successful load of another file stops it.
bool AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (!m_open) return false;
    if (m_music && file == m_musicFile) return true;
    // SDL_mixer streams from the buffer while the music lives, so it gets a home of its own.
    auto data = std::make_unique<std::string>();
    if (!readSound(file, kMaxMusicFileBytes, *data)) return false;
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())), 1);
    if (!music) {
        Log::warn("AudioEngine", "%s is not playable music: %s", file.c_str(), Mix_GetError());
        return false;
    }
    if (m_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(m_music);
    }
    m_music = music;
    m_musicFile = file;
    // This frees the old bytes, so it must come after Mix_FreeMusic on the stream that read them.
    m_musicData = std::move(data);
    return true;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!preloadBackgroundMusic(file)) return;
    Mix_VolumeMusic(static_cast<int>(m_musicVolume * MIX_MAX_VOLUME + 0.5f));
    // Here the argument counts plays, not repeats: 1 plays once, -1 loops. Music already loaded
    // starts again from its beginning.
    if (Mix_PlayMusic(m_music, loop ? -1 : 1) != 0)
        Log::warn("AudioEngine", "cannot play %s: %s", file.c_str(), Mix_GetError());
}

void AudioEngine::setMusicVolume(float volume) {
    // NaN would pass through clamp and make the cast to int undefined, so values that are not
    // finite become full volume.
    m_musicVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (m_open) Mix_VolumeMusic(static_cast<int>(m_musicVolume * MIX_MAX_VOLUME + 0.5f));
}

void AudioEngine::setEffectsVolume(float volume) {
    // Only stored: playEffect multiplies it into the gain of later sounds.
    m_effectsVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!m_open) return;
    Mix_HaltMusic();
    if (releaseData && m_music) {
        // The stream goes before its bytes. With m_music null, the next preload of the same file
        // reads it again.
        Mix_FreeMusic(m_music);
        m_music = nullptr;
        m_musicFile.clear();
        m_musicData.reset();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    if (m_open) Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (m_open) Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return m_open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

} // namespace engine
