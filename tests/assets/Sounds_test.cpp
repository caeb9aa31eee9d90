// The effect table names a playable file for every effect id and the engine preloads each one;
// effects are short, unclipped and above the range small speakers lose; the music loads, runs at
// least 90 s and its end runs into its start without a jump.
#include "AssetCatalog.h"
#include "AssetFixture.h"

#include "engine/platform/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct Samples {
    std::vector<int16_t> data; // interleaved stereo
    double seconds = 0;
};

// Decoded in the device's format, which the engine opens as 16-bit stereo.
Samples decode(const std::string& path) {
    Samples s;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return s;
    auto* p = reinterpret_cast<const int16_t*>(chunk->abuf);
    s.data.assign(p, p + chunk->alen / sizeof(int16_t));
    s.seconds = double(s.data.size()) / 2 / 44100;
    Mix_FreeChunk(chunk);
    return s;
}

} // namespace

class Sounds : public AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        useLanguageDir("en");
        ASSERT_TRUE(audio()->isAvailable()) << "no audio device, even the dummy one: " << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
        ASSERT_TRUE(format == AUDIO_S16SYS && channels == 2 && rate == 44100);
    }
    static engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }
};

TEST_F(Sounds, EveryEffectIdNamesAShortUnclippedOggFile) {
    engine::ValueMap table = files()->getValueMapFromFile("raw/SoundEffects.plist");
    ASSERT_FALSE(table.empty()) << "raw/SoundEffects.plist is missing or does not parse";
    for (auto& id : assetcatalog::soundIds()) {
        auto it = table.find(id);
        ASSERT_NE(it, table.end()) << "no file for " << id;
        std::string name = "mfx/" + it->second.asString();
        std::string path = files()->fullPathForFilename(name);
        ASSERT_FALSE(path.empty()) << id << ": " << name << " does not exist";
        EXPECT_TRUE(audio()->preloadEffect(name)) << id;
        Samples s = decode(path);
        ASSERT_FALSE(s.data.empty()) << id << " does not decode: " << Mix_GetError();
        EXPECT_GT(s.seconds, 0.03) << id;
        EXPECT_LT(s.seconds, 4.0) << id << " is too long for an effect";
        long clipped =
            std::count_if(s.data.begin(), s.data.end(), [](int16_t v) { return std::abs(v) >= 32700; });
        EXPECT_EQ(clipped, 0) << id << " clips";
    }
}

TEST_F(Sounds, MusicLoadsAndLoopsWithoutAJump) {
    std::string path = files()->fullPathForFilename("mfx/01.ogg");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(audio()->preloadBackgroundMusic("mfx/01.ogg"));

    Samples s = decode(path);
    ASSERT_GT(s.seconds, 8.0);
    // A click is a sudden bend in the waveform: the second difference across the loop point
    // must stay within what 99 % of the track's own samples show.
    const size_t frames = s.data.size() / 2;
    for (int ch = 0; ch < 2; ++ch) {
        auto at = [&](long i) { return int(s.data[size_t((i + long(frames)) % long(frames)) * 2 + ch]); };
        auto bend = [&](long i) { return std::abs(at(i + 1) - 2 * at(i) + at(i - 1)); };
        std::vector<int> bends;
        bends.reserve(frames);
        for (long i = 1; i + 1 < long(frames); ++i)
            bends.push_back(bend(i));
        std::nth_element(bends.begin(), bends.begin() + bends.size() * 99 / 100, bends.end());
        int typical = bends[bends.size() * 99 / 100];
        int seam = 0;
        for (long i = -2; i <= 1; ++i)
            seam = std::max(seam, bend(i)); // the frames on both sides
        EXPECT_LE(seam, typical) << "channel " << ch << " bends by " << seam << " at the loop point";
    }
}

namespace {

// Share of a mono signal's energy below `hz`, from the spectrum of Hann-windowed 4096-sample frames.
double energyShareBelow(const Samples& s, double hz) {
    const size_t n = 4096, frames = s.data.size() / 2;
    const size_t top = size_t(hz * double(n) / 44100);
    double low = 0, all = 0;
    std::vector<double> x(n);
    for (size_t start = 0; start + n <= frames || start == 0; start += n / 2) {
        for (size_t i = 0; i < n; ++i) {
            size_t k = start + i;
            double v = k < frames ? (s.data[k * 2] + s.data[k * 2 + 1]) / 2.0 : 0.0;
            x[i] = v * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1)));
        }
        for (size_t bin = 1; bin < n / 2; ++bin) {
            if (bin > top && bin % 8) continue; // above the line a sparse sample of bins is enough
            double re = 0, im = 0;
            for (size_t i = 0; i < n; ++i) {
                double a = 2 * M_PI * double(bin * i % n) / double(n);
                re += x[i] * std::cos(a);
                im -= x[i] * std::sin(a);
            }
            double e = re * re + im * im;
            if (bin <= top)
                low += e, all += e;
            else
                all += e * 8;
        }
        if (start + n > frames) break;
    }
    return all > 0 ? low / all : 0;
}

} // namespace

// A phone's small speaker hardly plays below 300 Hz: a cue carried there (a low buzzer, a bass
// chord) goes unheard. The mismatch and the online loss once were exactly that.
TEST_F(Sounds, EffectsSoundAbove300Hz) {
    engine::ValueMap table = files()->getValueMapFromFile("raw/SoundEffects.plist");
    for (const char* id : {"CARD_WRONG", "MULTI_LOSE", "MULTI_WIN", "STAGE_ARCADE_RESULT"}) {
        auto it = table.find(id);
        ASSERT_NE(it, table.end()) << id;
        Samples s = decode(files()->fullPathForFilename("mfx/" + it->second.asString()));
        ASSERT_FALSE(s.data.empty()) << id;
        EXPECT_LT(energyShareBelow(s, 300), 0.10) << id;
    }
}

TEST_F(Sounds, MusicRunsAtLeastNinetySecondsBeforeItRepeats) {
    Samples s = decode(files()->fullPathForFilename("mfx/01.ogg"));
    EXPECT_GE(s.seconds, 90.0);
}
