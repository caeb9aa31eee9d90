// The ten sound effects and raw/SoundEffects.plist. Each recipe is a few synthesised voices;
// all effects are brought to one loudness so none jumps out over the others.
#include "Registry.h"
#include "sound/OggWriter.h"
#include "sound/SoundCompare.h"
#include "sound/Synth.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace assetgen::sound {
namespace {

// Weighted loudness of the sounding part; peaks stay below -1.5 dBFS so the encoded files
// never clip.
constexpr double kEffectLoudnessDb = -16.0;
constexpr double kPeakDb = -1.5;

Buffer btnClick() {
    Buffer b;
    // A soft, rounded "tock": a short falling sine over a tiny noise tick.
    addTone(b, 0, 0.09, {1300, 620, 0.03, Wave::Sine, {0.001, 0.025, 0, 0.01}, 0.8});
    addTone(b, 0, 0.06, {2600, 1500, 0.02, Wave::Sine, {0.0005, 0.01, 0, 0.01}, 0.2});
    addNoise(b, 0, 0.02, {1500, 1500, 9000, 4000, {0.0005, 0.004, 0, 0.005}, 0.35, 11});
    return b;
}

Buffer popWarn() {
    Buffer b;
    // Two bright bell notes, a rising fourth: "look here", friendly rather than alarming.
    addBell(b, 0.00, 0.55, midiHz(79), 0.45, 0.22, 3.0, 1.6, 0.08);
    addBell(b, 0.11, 0.70, midiHz(84), 0.50, 0.28, 3.0, 1.6, 0.08);
    addMallet(b, 0.00, 0.30, midiHz(67), 0.25, 0.09);
    addReverb(b, 0.18, 0.4, 0.3);
    return b;
}

Buffer cardSel() {
    Buffer b;
    // The card flipping over: a round "bloop" that rises an octave in 40 ms, with a dry tap
    // under its start. Short, tonal and mid-high; no sweep of noise.
    addTone(b, 0, 0.09, {660, 1320, 0.04, Wave::Sine, {0.002, 0.035, 0, 0.01}, 0.6});
    addTone(b, 0, 0.07, {1320, 2640, 0.04, Wave::Sine, {0.002, 0.02, 0, 0.01}, 0.12});
    addNoise(b, 0, 0.025, {1800, 1800, 4500, 4500, {0.0005, 0.006, 0, 0.005}, 0.25, 23});
    return b;
}

Buffer cardWrong() {
    Buffer b;
    // "Uh-oh": two soft square notes stepping down a minor third (G4 to E4), slightly bent, with a
    // quiet octave above so small phone speakers still carry it.
    Tone t{midiHz(67), midiHz(66.6), 0.12, Wave::Soft, {0.006, 0.16, 0.25, 0.04}, 0.38};
    addTone(b, 0.00, 0.15, t);
    t.freq = midiHz(64), t.freqEnd = midiHz(63.2), t.glide = 0.25;
    addTone(b, 0.16, 0.26, t);
    addTone(b, 0.00, 0.15, {midiHz(79), 0, 0.1, Wave::Sine, {0.004, 0.1, 0.2, 0.04}, 0.12});
    addTone(b, 0.16, 0.26, {midiHz(76), 0, 0.1, Wave::Sine, {0.004, 0.14, 0.2, 0.06}, 0.12});
    return b;
}

Buffer cardCorrect() {
    Buffer b;
    // A sparkling upward arpeggio with a shimmer on top: the pair bursts.
    const double notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        addBell(b, 0.055 * i, 0.45, midiHz(notes[i]), 0.32, 0.14, 2.0, 1.2, 0.05);
    addMallet(b, 0.0, 0.35, midiHz(72), 0.22, 0.10);
    addNoise(b, 0.02, 0.35, {5000, 6000, 10000, 11000, {0.01, 0.10, 0, 0.1}, 0.06, 37});
    addReverb(b, 0.22, 0.5, 0.35);
    return b;
}

Buffer timeWarn() {
    Buffer b;
    // Three quick ticks, each a pitched triangle blip: hurry, without a harsh buzzer.
    for (int i = 0; i < 3; ++i) {
        double t0 = 0.16 * i;
        addTone(b, t0, 0.11, {midiHz(86), 0, 0.1, Wave::Triangle, {0.002, 0.05, 0.2, 0.03}, 0.45});
        addTone(b, t0, 0.05, {midiHz(98), 0, 0.1, Wave::Sine, {0.001, 0.015, 0, 0.01}, 0.18});
    }
    addReverb(b, 0.10, 0.3, 0.2);
    return b;
}

// A short brass-like fanfare voice: soft square with vibrato settling in.
void fanfareNote(Buffer& b, double t0, double dur, double note, double gain) {
    addTone(b, t0, dur, {midiHz(note), 0, 0.1, Wave::Soft, {0.015, 0.35, 0.55, 0.08}, gain, 5.5, 0.08});
    addTone(b, t0, dur, {midiHz(note + 12), 0, 0.1, Wave::Sine, {0.01, 0.2, 0.3, 0.08}, gain * 0.25});
}

Buffer stageArcadeResult() {
    Buffer b;
    // The stage's end: a glockenspiel run that climbs in sixteenths through F major, then a bell
    // chord strummed on plucked strings. Bells and strings, where the online win is brass.
    const double run[] = {65, 69, 72, 77, 81, 84};
    for (int i = 0; i < 6; ++i)
        addBell(b, 0.07 * i, 0.35, midiHz(run[i]), 0.26, 0.12, 3.5, 1.4, 0.05);
    uint32_t seed = 71;
    for (int k = 0; k < 4; ++k) {
        const double chord[] = {65, 69, 72, 77};
        addPluck(b, 0.46 + 0.03 * k, 1.1, midiHz(chord[k]), 0.22, 0.997, seed++);
    }
    addBell(b, 0.46, 1.2, midiHz(89), 0.20, 0.40, 3.5, 1.2, 0.08);
    addReverb(b, 0.25, 0.6, 0.6);
    return b;
}

Buffer arcadeClear() {
    Buffer b;
    // The board clears / the turn passes over: a harp glissando sweeping up two octaves of a
    // pentatonic scale, landing on two chimes.
    const double gliss[] = {67, 69, 72, 74, 76, 79, 81, 84, 86, 88};
    uint32_t seed = 53;
    for (int i = 0; i < 10; ++i)
        addPluck(b, 0.028 * i, 0.5, midiHz(gliss[i]), 0.20, 0.995, seed++);
    addBell(b, 0.30, 0.6, midiHz(91), 0.30, 0.22, 2.0, 1.4, 0.06);
    addBell(b, 0.42, 0.7, midiHz(96), 0.28, 0.28, 2.0, 1.4, 0.06);
    addReverb(b, 0.22, 0.5, 0.4);
    return b;
}

Buffer multiWin() {
    Buffer b;
    // Victory jingle: G C E G, a short break, then a held C major chord with sparkle.
    const double run[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i)
        fanfareNote(b, 0.12 * i, 0.15, run[i], 0.26);
    fanfareNote(b, 0.50, 0.12, 76, 0.24);
    for (double n : {72.0, 76.0, 79.0, 84.0})
        fanfareNote(b, 0.64, 1.2, n, 0.15);
    for (int i = 0; i < 5; ++i)
        addBell(b, 0.64 + 0.07 * i, 0.5, midiHz(96 + (i % 2) * 4), 0.10, 0.15, 2.0, 1.0, 0.04);
    addMallet(b, 0.64, 1.0, midiHz(72), 0.22, 0.35);
    addReverb(b, 0.25, 0.6, 0.7);
    return b;
}

Buffer multiLose() {
    Buffer b;
    // Gentle, a little wistful: three separate sighing notes, each bending down, with silence
    // between them, then a short soft A minor chord. All of it between 300 Hz and 1 kHz, where a
    // phone's speaker carries it, and gapped where the win's fanfare rings on.
    const double run[] = {76, 74, 71};
    for (int i = 0; i < 3; ++i)
        addTone(b, 0.42 * i, 0.30,
                {midiHz(run[i]), midiHz(run[i] - 0.8), 0.28, Wave::Triangle, {0.02, 0.12, 0.3, 0.08}, 0.34});
    for (double n : {64.0, 69.0, 72.0})
        addTone(b, 1.30, 0.70, {midiHz(n), 0, 0.1, Wave::Sine, {0.03, 0.3, 0.3, 0.25}, 0.18, 4.5, 0.05});
    addReverb(b, 0.12, 0.4, 0.4);
    return b;
}

struct Effect {
    const char* id;
    const char* file; // under mfx/
    std::function<Buffer()> make;
};

const std::vector<Effect>& effects() {
    static const std::vector<Effect> list = {
        {"BTN_CLICK", "btn_click.ogg", btnClick},
        {"POP_WARN", "pop_warn.ogg", popWarn},
        {"CARD_SEL", "card_sel.ogg", cardSel},
        {"CARD_WRONG", "card_wrong.ogg", cardWrong},
        {"CARD_CORRECT", "card_correct.ogg", cardCorrect},
        {"TIME_WARN", "time_warn.ogg", timeWarn},
        {"STAGE_ARCADE_RESULT", "stage_arcade_result.ogg", stageArcadeResult},
        {"ARCADE_CLEAR_P2P_TURNOVER", "arcade_clear_p2p_turnover.ogg", arcadeClear},
        {"MULTI_WIN", "multi_win.ogg", multiWin},
        {"MULTI_LOSE", "multi_lose.ogg", multiLose},
    };
    return list;
}

void generateEffects(const Context& ctx) {
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    std::vector<SoundPrint> prints;
    std::string faults;
    for (auto& e : effects()) {
        Buffer b = e.make();
        trimTail(b);
        normalise(b, kEffectLoudnessDb, kPeakDb);
        prints.push_back(soundPrint(e.id, b));
        const SoundPrint& p = prints.back();
        // A cue carried mostly below 300 Hz is lost on a phone's small speaker.
        if (p.below300 > 0.05)
            faults += std::string(e.id) + " has " + std::to_string(int(p.below300 * 100)) +
                      " % of its energy below 300 Hz\n";
        std::printf("  mfx/%-30s %5.2f s  loudness %6.1f dB  peak %5.1f dBFS\n", e.file,
                    double(b.size()) / kRate, activeLoudnessDb(b), peakDb(b));
        writeOggVorbis(b, ctx.out(std::string("mfx/") + e.file), 0.5f);
        plist += std::string("\t<key>") + e.id + "</key>\n\t<string>" + e.file + "</string>\n";
    }
    plist += "</dict>\n</plist>\n";
    auto pairs = soundPairs(prints);
    std::printf("  closest effects (spectral / temporal, score):\n");
    for (size_t i = 0; i < 4 && i < pairs.size(); ++i)
        std::printf("    %-26s %-26s %.2f / %.2f  %.2f\n", pairs[i].a.c_str(), pairs[i].b.c_str(),
                    pairs[i].spectral, pairs[i].temporal, pairs[i].score);
    for (const auto& p : pairs)
        if (p.score < 1) faults += p.a + " and " + p.b + " sound alike\n";
    if (!faults.empty()) throw GenError("sound effects:\n" + faults);
    std::ofstream f(ctx.out("raw/SoundEffects.plist"), std::ios::binary);
    f << plist;
    if (!f.flush()) throw GenError("cannot write raw/SoundEffects.plist");
}

} // namespace

ASSETGEN_REGISTER("sounds", generateEffects);

} // namespace assetgen::sound
