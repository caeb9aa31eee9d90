// mfx/01.ogg: the looping background tune, 48 bars at 120 beats a minute in C major (96 s before it
// repeats): the theme (a light mallet melody over plucked off-beat chords, a round bass and soft
// percussion), a middle part on other chords where a glassy arpeggio takes over and the drums
// thin out, then the theme again with the melody on plucked strings and bells. The loop is a whole
// number of bars; what rings past the end is mixed back into the start, so the seam is inaudible.
#include "Registry.h"
#include "sound/OggWriter.h"
#include "sound/Synth.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace assetgen::sound {
namespace {

constexpr double kBpm = 120;
constexpr double kBeat = 60.0 / kBpm;
constexpr double kBar = 4 * kBeat;
constexpr int kThemeBars = 16;
constexpr int kBars = 3 * kThemeBars;
constexpr double kMusicLoudnessDb = -20.0; // under the effects, which sit at -16
constexpr double kPeakDb = -1.5;

struct Chord {
    int bass;     // MIDI note of the root in the bass register
    int notes[3]; // voicing around middle C
};
const Chord kC{36, {60, 64, 67}}, kAm{45, {57, 60, 64}}, kF{41, {60, 65, 69}}, kG{43, {59, 62, 67}},
    kEm{40, {59, 64, 67}};
const Chord kTheme[kThemeBars] = {kC, kAm, kF, kG, kC, kAm, kF, kG, kF, kG, kEm, kAm, kF, kG, kC, kG};
const Chord kMiddle[kThemeBars] = {kF, kG, kEm, kAm, kF, kG, kC, kC, kAm, kEm, kF, kG, kAm, kF, kG, kG};

bool inMiddle(int bar) {
    return bar / kThemeBars == 1;
}
const Chord& chordAt(int bar) {
    return inMiddle(bar) ? kMiddle[bar % kThemeBars] : kTheme[bar % kThemeBars];
}

struct Note {
    int bar, start, len; // start and length in eighths within the bar
    int midi;
};
// The tune; bar 16 leads back into bar 1.
const Note kMelody[] = {
    {0, 0, 2, 76},  {0, 2, 1, 79},  {0, 3, 1, 76},  {0, 4, 2, 72},  {0, 6, 1, 74},  {0, 7, 1, 76},
    {1, 0, 2, 72},  {1, 2, 2, 69},  {1, 4, 3, 76},  {2, 0, 1, 77},  {2, 1, 1, 76},  {2, 2, 1, 77},
    {2, 3, 1, 81},  {2, 4, 2, 84},  {2, 6, 2, 81},  {3, 0, 3, 79},  {3, 3, 1, 74},  {3, 4, 1, 79},
    {3, 5, 1, 77},  {3, 6, 2, 74},  {4, 0, 2, 76},  {4, 2, 1, 79},  {4, 3, 1, 76},  {4, 4, 2, 84},
    {4, 6, 1, 83},  {4, 7, 1, 79},  {5, 0, 2, 81},  {5, 2, 2, 76},  {5, 4, 2, 72},  {5, 6, 2, 76},
    {6, 0, 1, 77},  {6, 1, 1, 79},  {6, 2, 2, 81},  {6, 4, 1, 79},  {6, 5, 1, 77},  {6, 6, 1, 76},
    {6, 7, 1, 74},  {7, 0, 2, 74},  {7, 2, 2, 71},  {7, 4, 4, 67},  {8, 0, 3, 81},  {8, 3, 1, 79},
    {8, 4, 2, 77},  {8, 6, 2, 72},  {9, 0, 2, 71},  {9, 2, 2, 74},  {9, 4, 4, 79},  {10, 0, 2, 79},
    {10, 2, 1, 76}, {10, 3, 1, 79}, {10, 4, 2, 83}, {10, 6, 2, 79}, {11, 0, 3, 81}, {11, 3, 1, 76},
    {11, 4, 2, 72}, {11, 6, 2, 69}, {12, 0, 1, 77}, {12, 1, 1, 81}, {12, 2, 2, 84}, {12, 4, 1, 81},
    {12, 5, 1, 77}, {12, 6, 2, 81}, {13, 0, 1, 79}, {13, 1, 1, 83}, {13, 2, 2, 86}, {13, 4, 1, 83},
    {13, 5, 1, 79}, {13, 6, 2, 74}, {14, 0, 2, 76}, {14, 2, 2, 79}, {14, 4, 4, 84}, {15, 0, 1, 83},
    {15, 1, 1, 81}, {15, 2, 2, 79}, {15, 4, 1, 77}, {15, 5, 1, 76}, {15, 6, 2, 74},
};

double eighth(int bar, int e) {
    return bar * kBar + e * kBeat / 2;
}

Buffer melody() {
    Buffer b;
    uint32_t seed = 3001;
    for (auto& n : kMelody) {
        double dur = n.len * kBeat / 2 + 0.35;
        // First time round on mallets with a quiet bell an octave up for sparkle.
        double t = eighth(n.bar, n.start);
        addMallet(b, t, dur, midiHz(n.midi), 0.30, 0.22 + 0.05 * n.len);
        addBell(b, t, dur * 0.8, midiHz(n.midi + 12), 0.05, 0.12, 2.0, 0.8, 0.05);
        // The reprise: plucked strings doubled by a brighter bell.
        t = eighth(n.bar + 2 * kThemeBars, n.start);
        addPluck(b, t, dur + 0.2, midiHz(n.midi), 0.34, 0.996, seed++);
        addBell(b, t, dur * 0.7, midiHz(n.midi + 12), 0.09, 0.16, 3.0, 1.0, 0.06);
    }
    // The middle part: the chord's notes climbing and turning in sixteenths, two octaves up.
    for (int bar = kThemeBars; bar < 2 * kThemeBars; ++bar) {
        const Chord& c = chordAt(bar);
        static const int shape[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int e = 0; e < 8; ++e) {
            int k = shape[e];
            int note = (k == 3 ? c.notes[0] + 12 : c.notes[k]) + 12;
            addBell(b, eighth(bar, e), 0.5, midiHz(note), 0.13, 0.18, 2.0, 0.9, 0.05);
        }
        // A long mallet note on the root carries the line across each bar.
        addMallet(b, eighth(bar, 0), kBar, midiHz(c.notes[0] + 12), 0.16, 0.8);
    }
    addReverb(b, 0.30, 0.55, 1.5);
    return b;
}

Buffer chords() {
    Buffer b;
    uint32_t seed = 101;
    for (int bar = 0; bar < kBars; ++bar)
        for (int off = 1; off < 8; off += 2) { // the "and" of every beat
            double t = eighth(bar, off);
            for (int k = 0; k < 3; ++k)
                addPluck(b, t + 0.006 * k, 0.45, midiHz(chordAt(bar).notes[k]), 0.16, 0.994, seed++);
        }
    addReverb(b, 0.25, 0.5, 1.5);
    return b;
}

Buffer bass() {
    Buffer b;
    for (int bar = 0; bar < kBars; ++bar) {
        int root = chordAt(bar).bass;
        struct Hit {
            int e, len, note;
        } hits[] = {{0, 3, root}, {3, 1, root + 12}, {4, 3, root + 7}, {7, 1, root + 12}};
        for (auto& h : hits) {
            double t = eighth(bar, h.e), dur = h.len * kBeat / 2;
            addTone(b, t, dur, {midiHz(h.note), 0, 0.1, Wave::Triangle, {0.006, 0.25, 0.5, 0.05}, 0.42});
        }
    }
    return b;
}

Buffer drums() {
    Buffer b;
    uint32_t seed = 7001;
    for (int bar = 0; bar < kBars; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            double t = bar * kBar + beat * kBeat;
            if (inMiddle(bar) && beat != 0) continue; // the middle part keeps only the downbeat
            if (beat % 2 == 0)                        // soft kick
                addTone(b, t, 0.22, {110, 48, 0.08, Wave::Sine, {0.002, 0.09, 0, 0.03}, 0.55});
            else // brushed snare: band of noise with a short body
                addNoise(b, t, 0.16, {900, 900, 6000, 4000, {0.002, 0.06, 0, 0.04}, 0.22, seed++});
        }
        for (int e = 0; e < 8 && !inMiddle(bar); ++e) // shaker on every eighth, accented on the off-beats
            addNoise(b, eighth(bar, e), 0.06,
                     {6000, 6000, 14000, 12000, {0.004, 0.02, 0, 0.02}, e % 2 ? 0.10 : 0.06, seed++});
    }
    return b;
}

void generateMusic(const Context& ctx) {
    const size_t loop = size_t(std::llround(kBars * kBar * kRate));
    Buffer mix;
    mixInto(mix, melody(), 0, 1.0);
    // Balance: the tune on top, chords a step below, bass and percussion underneath.
    mixInto(mix, chords(), 0, 1.1);
    mixInto(mix, bass(), 0, 0.45);
    mixInto(mix, drums(), 0, 0.3);
    // Fold everything that rings past the last bar back onto the first bars.
    for (size_t i = loop; i < mix.size(); ++i)
        mix[i - loop] += mix[i];
    mix.resize(loop, 0.f);
    normalise(mix, kMusicLoudnessDb, kPeakDb);
    std::printf("  mfx/%-30s %5.2f s  loudness %6.1f dB  peak %5.1f dBFS\n", "01.ogg",
                double(mix.size()) / kRate, activeLoudnessDb(mix), peakDb(mix));
    writeOggVorbis(mix, ctx.out("mfx/01.ogg"), 0.3f);
}

} // namespace

ASSETGEN_REGISTER("music", generateMusic);

} // namespace assetgen::sound
