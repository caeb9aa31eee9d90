// The effect table names a playable file for every effect id; effects are short and unclipped;
// the music decodes and its end runs into its start without a jump.
#include "AssetCatalog.h"
#include "AssetFixture.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>

namespace {

struct Samples {
    std::vector<int16_t> data; // interleaved stereo
    double seconds = 0;
};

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
    static void SetUpTestSuite() {
        SDL_Init(SDL_INIT_AUDIO);
        Mix_Init(MIX_INIT_OGG);
        s_open = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (s_open) Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void SetUp() override {
        AssetFixture::SetUp();
        ASSERT_TRUE(s_open) << "no audio device, even the dummy one: " << Mix_GetError();
        useLanguageDir("en");
    }
    static inline bool s_open = false;
};

TEST_F(Sounds, EveryEffectIdNamesAShortUnclippedOggFile) {
    engine::ValueMap table = files()->getValueMapFromFile("raw/SoundEffects.plist");
    ASSERT_FALSE(table.empty()) << "raw/SoundEffects.plist is missing or does not parse";
    for (auto& id : assetcatalog::soundIds()) {
        auto it = table.find(id);
        ASSERT_NE(it, table.end()) << "no file for " << id;
        std::string path = files()->fullPathForFilename("mfx/" + it->second.asString());
        ASSERT_FALSE(path.empty()) << id << ": mfx/" << it->second.asString() << " does not exist";
        Samples s = decode(path);
        ASSERT_FALSE(s.data.empty()) << id << " does not decode: " << Mix_GetError();
        EXPECT_GT(s.seconds, 0.03) << id;
        EXPECT_LT(s.seconds, 4.0) << id << " is too long for an effect";
        long clipped = std::count_if(s.data.begin(), s.data.end(), [](int16_t v) { return std::abs(v) >= 32700; });
        EXPECT_EQ(clipped, 0) << id << " clips";
    }
}

TEST_F(Sounds, MusicLoadsAndLoopsWithoutAJump) {
    std::string path = files()->fullPathForFilename("mfx/01.ogg");
    ASSERT_FALSE(path.empty());
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    Mix_FreeMusic(music);

    Samples s = decode(path);
    ASSERT_GT(s.seconds, 8.0);
    // The step from the last frame to the first must look like any step inside the track.
    int maxStep = 0;
    for (size_t i = 2; i < s.data.size(); ++i) maxStep = std::max(maxStep, std::abs(s.data[i] - s.data[i - 2]));
    size_t n = s.data.size();
    for (int ch = 0; ch < 2; ++ch) {
        int seam = std::abs(s.data[ch] - s.data[n - 2 + ch]);
        EXPECT_LE(seam, maxStep / 2) << "channel " << ch << " jumps by " << seam << " at the loop point";
    }
}
