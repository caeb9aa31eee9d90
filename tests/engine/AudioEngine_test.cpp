/*
 * Plays generated WAV files through the engine on SDL's dummy driver and checks effect handles,
 * the single music track, unreadable files and a device that will not open. The fixture resets the
 * singletons around each test and writes good and damaged sounds below a temporary folder that
 * becomes the asset root, so tests name files relative to it. The driver choice takes effect when
 * the engine's instance is created, so a test that wants another driver must destroy the instance
 * and set the environment before the next getInstance.
 */
#include "engine/app/Singletons.h"
#include "engine/platform/AudioEngine.h"

#include "engine/platform/FileUtils.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

using engine::AudioEngine;

namespace {

// WAV numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and is written as 22
// 56.
void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xffff));
    put16(s, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit tone, long enough to be still playing while a test looks at it.
std::string makeWav(double seconds) {
    const uint32_t rate = 22050;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::string wav = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data
    // header and 2 for each sample. Three seconds are 66150 samples, so 36 + 132300 = 132336.
    put32(wav, 36 + frames * 2);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, frames * 2);
    // The peak of 8000 stays inside the 16-bit range. Going through int16_t first keeps the two's
    // complement bits of negative samples; converting a negative double straight to uint16_t would
    // be undefined.
    for (uint32_t i = 0; i < frames; ++i)
        put16(wav, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
    return wav;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the asset root is set on the FileUtils instance the test
        // then uses.
        engine::Singletons::resetAll();
        engine::FileUtils::getInstance()->setAssetRoot(tmp.str());
        write("mfx/tone.wav", makeWav(3.0));
        write("mfx/tone2.wav", makeWav(3.0));
        write("mfx/garbage.ogg", std::string(3000, '\x7f'));
        // Thirty bytes end inside the format chunk, 10 bytes into its 16, so the file has a valid
        // start but no sound data.
        write("mfx/truncated.wav", makeWav(1.0).substr(0, 30));
        write("mfx/empty.ogg", "");
    }
    // Runs before tmp is destroyed, so the engine is reset while the files still exist.
    void TearDown() override { engine::Singletons::resetAll(); }
    void write(const std::string& name, const std::string& data) {
        std::filesystem::create_directories(tmp.path() / "mfx");
        // The unnamed stream closes at the end of the statement, so the bytes are written out
        // before the engine opens the file.
        std::ofstream(tmp.file(name), std::ios::binary) << data;
    }

    testsupport::TempDir tmp;
};

} // namespace

TEST_F(AudioEngineTest, EffectsPlayWithTheirOwnHandlesAndStopOneAtATime) {
    AudioEngine* a = AudioEngine::getInstance();
    ASSERT_TRUE(a->isAvailable()) << "tests run with SDL_AUDIODRIVER=dummy";
    EXPECT_TRUE(a->preloadEffect("mfx/tone.wav"));
    unsigned h1 = a->playEffect("mfx/tone.wav");
    unsigned h2 = a->playEffect("mfx/tone.wav", false, -1.0f, 0.5f);
    unsigned h3 = a->playEffect("mfx/tone2.wav"); // not preloaded: loaded on first play
    ASSERT_NE(h1, 0u);
    ASSERT_NE(h2, 0u);
    ASSERT_NE(h3, 0u);
    EXPECT_NE(h1, h2);
    EXPECT_TRUE(a->isEffectPlaying(h1));

    a->stopEffect(h1);
    EXPECT_FALSE(a->isEffectPlaying(h1));
    // Both handles came from the same file, so stopping goes by handle and not by file name.
    EXPECT_TRUE(a->isEffectPlaying(h2));
    a->stopEffect(h1); // a second stop, and unknown handles, are harmless
    a->stopEffect(0);
    a->stopEffect(123456);

    a->pauseAllEffects();
    EXPECT_FALSE(a->isEffectPlaying(h2));
    a->resumeAllEffects();
    EXPECT_TRUE(a->isEffectPlaying(h2));

    a->unloadEffect("mfx/tone.wav"); // stops what plays it
    EXPECT_FALSE(a->isEffectPlaying(h2));
    EXPECT_TRUE(a->isEffectPlaying(h3));
    a->stopAllEffects();
    EXPECT_FALSE(a->isEffectPlaying(h3));
}

TEST_F(AudioEngineTest, AReusedChannelDoesNotAnswerForAnOldHandle) {
    AudioEngine* a = AudioEngine::getInstance();
    ASSERT_TRUE(a->isAvailable());
    unsigned first = a->playEffect("mfx/tone.wav");
    ASSERT_NE(first, 0u);
    a->stopEffect(first);
    unsigned second = a->playEffect("mfx/tone.wav"); // very likely the same channel
    ASSERT_NE(second, 0u);
    // If a handle were just a channel number, this stale stop could silence the second sound.
    a->stopEffect(first);
    EXPECT_TRUE(a->isEffectPlaying(second));
}

TEST_F(AudioEngineTest, MissingOrBrokenSoundFilesPlayNothing) {
    AudioEngine* a = AudioEngine::getInstance();
    ASSERT_TRUE(a->isAvailable());
    for (const char* file : {"mfx/none.ogg", "mfx/garbage.ogg", "mfx/truncated.wav", "mfx/empty.ogg", ""}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(a->preloadEffect(file));
        EXPECT_EQ(a->playEffect(file), 0u);
        EXPECT_FALSE(a->preloadBackgroundMusic(file));
        a->playBackgroundMusic(file);
        EXPECT_FALSE(a->isBackgroundMusicPlaying());
    }
}

TEST_F(AudioEngineTest, MusicLoopsPausesResumesAndKeepsItsDataWhenStopped) {
    AudioEngine* a = AudioEngine::getInstance();
    ASSERT_TRUE(a->isAvailable());
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->playBackgroundMusic("mfx/tone.wav");
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());

    // The kept data plays again even after the file is gone.
    std::filesystem::remove(tmp.file("mfx/tone.wav"));
    engine::FileUtils::getInstance()->setAssetRoot(tmp.str()); // forget the cached path
    a->playBackgroundMusic("mfx/tone.wav");
    EXPECT_TRUE(a->isBackgroundMusicPlaying());

    // Another track replaces it; a broken one leaves the current track alone.
    a->playBackgroundMusic("mfx/tone2.wav");
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->playBackgroundMusic("mfx/garbage.ogg");
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic(true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    // After the stop with true there is nothing left to resume, so this must not bring the music
    // back.
    a->resumeBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, WhenTheDeviceCannotOpenEveryCallIsSilentAndHarmless) {
    struct Case {
        const char* what;
        const char* driver;
        const char* diskFile;
    };
    const Case cases[] = {
        {"no such driver", "no_such_driver", nullptr},            // the audio system does not start
        {"device will not open", "disk", "/nonexistent/dir/out"}, // it starts, the device fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioEngine::destroyInstance();
        AudioEngine* a = nullptr;
        {
            // The variables are needed just while the instance is created. The block ends before
            // the calls below, so the engine has to remember by itself that it has no device.
            testsupport::ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
            testsupport::ScopedEnv file("SDL_DISKAUDIOFILE", c.diskFile);
            a = AudioEngine::getInstance();
        }
        EXPECT_FALSE(a->isAvailable());
        EXPECT_FALSE(a->preloadEffect("mfx/tone.wav"));
        EXPECT_EQ(a->playEffect("mfx/tone.wav"), 0u);
        a->stopEffect(1);
        EXPECT_FALSE(a->isEffectPlaying(1));
        a->pauseAllEffects();
        a->resumeAllEffects();
        a->stopAllEffects();
        a->unloadEffect("mfx/tone.wav");
        EXPECT_FALSE(a->preloadBackgroundMusic("mfx/tone.wav"));
        a->playBackgroundMusic("mfx/tone.wav");
        a->pauseBackgroundMusic();
        a->resumeBackgroundMusic();
        EXPECT_FALSE(a->isBackgroundMusicPlaying());
        a->stopBackgroundMusic(true);
    }

    // The next start with a working driver has sound again.
    AudioEngine::destroyInstance();
    EXPECT_TRUE(AudioEngine::getInstance()->isAvailable());
}
