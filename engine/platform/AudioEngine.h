#pragma once
// Sound effects and one background music track over SDL_mixer. Without a sound device (no card,
// a failing driver) the engine stays silent: every call is harmless, plays return 0 and nothing
// reports as playing, so the game runs the same. Call from the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Stops everything, frees every sound and closes the device.
    static void destroyInstance();

    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // False when no sound device could be opened.
    bool isAvailable() const { return m_open; }

    // Effects are named by their file (found through FileUtils' search paths).
    bool preloadEffect(const std::string& file);
    // Reads the files now and decodes them on a worker thread, so a start does not wait for
    // sounds nobody has heard yet; the first play of one still decoding waits for it.
    void preloadEffectsInBackground(const std::vector<std::string>& files);
    void unloadEffect(const std::string& file);
    // Plays once (or looping) and returns a handle for stopEffect; 0 when it cannot play.
    // pan runs from -1 (left) to 1 (right), gain from 0 to 1. Pitch shifting is not offered.
    unsigned playEffect(const std::string& file, bool loop = false, float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned handle);
    bool isEffectPlaying(unsigned handle) const; // false once finished, stopped or paused
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();

    bool preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = true);
    // Stops the music; its data stays loaded for the next play unless `releaseData`.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const; // audible now: started, not paused, not stopped

    // Loudness of the music and of every effect from now on, 0 (silent) to 1 (full); effects
    // already playing keep theirs. Kept without a sound device too.
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);
    float getMusicVolume() const { return m_musicVolume; }
    float getEffectsVolume() const { return m_effectsVolume; }

    // Sound files larger than this are refused (a decoded effect stays in memory).
    static constexpr size_t kMaxEffectFileBytes = 8u * 1024u * 1024u;
    static constexpr size_t kMaxMusicFileBytes = 32u * 1024u * 1024u;
    static constexpr int kChannels = 32;

private:
    AudioEngine();
    Mix_Chunk* effectFor(const std::string& file);
    // Waits for the worker of preloadEffectsInBackground and takes what it decoded.
    void finishBackgroundLoad();
    int channelOf(unsigned handle) const;
    // The worker of each platform (AudioEngine_Desktop.cpp, _Web.cpp); decodeWaiting() is its work.
    void startDecoding();
    bool joinDecoding(); // false when nothing was decoding
    void decodeWaiting();

    bool m_open = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> m_effects;
    std::thread m_loader;                                        // decodes the files below
    std::vector<std::pair<std::string, std::string>> m_toDecode; // file, bytes (the worker's)
    std::vector<std::pair<std::string, Mix_Chunk*>> m_decoded;   // the worker's, until joined
    std::vector<unsigned> m_channelHandle;                       // handle last started on each channel
    unsigned m_nextHandle = 1;

    Mix_Music* m_music = nullptr;
    std::string m_musicFile;
    std::unique_ptr<std::string> m_musicData; // the bytes m_music streams from
};

} // namespace engine
