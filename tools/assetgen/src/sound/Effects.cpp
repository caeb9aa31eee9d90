// The ten sound effects and raw/SoundEffects.plist. Each recipe is a few synthesised voices;
// all effects are brought to one loudness so none jumps out over the others.
#include "Registry.h"
#include "sound/OggWriter.h"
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
    // The card turning: a quick airy swish rising in pitch, then a light tap as it lands.
    addNoise(b, 0, 0.12, {900, 2500, 2500, 9000, {0.03, 0.05, 0, 0.04}, 0.55, 23});
    addTone(b, 0.07, 0.07, {1800, 1100, 0.03, Wave::Sine, {0.001, 0.02, 0, 0.01}, 0.45});
    addMallet(b, 0.07, 0.12, midiHz(88), 0.12, 0.03);
    return b;
}

Buffer cardWrong() {
    Buffer b;
    // "Uh-oh": two soft square notes stepping down a minor third, slightly bent.
    Tone t{midiHz(60), midiHz(59.6), 0.12, Wave::Soft, {0.006, 0.16, 0.25, 0.04}, 0.35};
    addTone(b, 0.00, 0.15, t);
    t.freq = midiHz(57), t.freqEnd = midiHz(56.2), t.glide = 0.25;
    addTone(b, 0.16, 0.26, t);
    addTone(b, 0.00, 0.15, {midiHz(48), 0, 0.1, Wave::Sine, {0.004, 0.1, 0.2, 0.04}, 0.30});
    addTone(b, 0.16, 0.26, {midiHz(45), 0, 0.1, Wave::Sine, {0.004, 0.14, 0.2, 0.06}, 0.30});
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
    // "Ta-da": a bright rising arpeggio into a held major chord with a bell on top.
    const double run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        fanfareNote(b, 0.11 * i, 0.16, run[i], 0.28);
    for (double n : {72.0, 76.0, 79.0, 84.0})
        fanfareNote(b, 0.33, 1.0, n, 0.16);
    addBell(b, 0.33, 1.2, midiHz(96), 0.18, 0.35, 2.0, 1.0, 0.06);
    addMallet(b, 0.33, 0.9, midiHz(48), 0.30, 0.30);
    addReverb(b, 0.25, 0.6, 0.6);
    return b;
}

Buffer arcadeClear() {
    Buffer b;
    // A whoosh up into two chimes: the board clears / the turn passes over.
    addNoise(b, 0, 0.35, {400, 3000, 1500, 12000, {0.2, 0.1, 0, 0.12}, 0.35, 53});
    addTone(b, 0, 0.35, {midiHz(67), midiHz(91), 0.33, Wave::Sine, {0.15, 0.2, 0.3, 0.06}, 0.18});
    addBell(b, 0.30, 0.6, midiHz(88), 0.34, 0.22, 2.0, 1.4, 0.06);
    addBell(b, 0.40, 0.7, midiHz(91), 0.34, 0.28, 2.0, 1.4, 0.06);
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
    addMallet(b, 0.64, 1.0, midiHz(48), 0.3, 0.35);
    addReverb(b, 0.25, 0.6, 0.7);
    return b;
}

Buffer multiLose() {
    Buffer b;
    // Gentle, a little wistful: a falling line that lands on a soft minor chord.
    const double run[] = {76, 74, 72};
    for (int i = 0; i < 3; ++i)
        addTone(b, 0.20 * i, 0.24,
                {midiHz(run[i]), 0, 0.1, Wave::Triangle, {0.01, 0.2, 0.4, 0.06}, 0.30, 5, 0.05});
    for (double n : {57.0, 60.0, 64.0, 69.0})
        addTone(b, 0.60, 1.1, {midiHz(n), 0, 0.1, Wave::Triangle, {0.02, 0.5, 0.35, 0.3}, 0.15, 4.5, 0.06});
    addTone(b, 0.60, 1.1, {midiHz(45), 0, 0.1, Wave::Sine, {0.01, 0.4, 0.3, 0.3}, 0.30});
    addReverb(b, 0.25, 0.6, 0.7);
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
    for (auto& e : effects()) {
        Buffer b = e.make();
        trimTail(b);
        normalise(b, kEffectLoudnessDb, kPeakDb);
        std::printf("  mfx/%-30s %5.2f s  loudness %6.1f dB  peak %5.1f dBFS\n", e.file,
                    double(b.size()) / kRate, activeLoudnessDb(b), peakDb(b));
        writeOggVorbis(b, ctx.out(std::string("mfx/") + e.file), 0.5f);
        plist += std::string("\t<key>") + e.id + "</key>\n\t<string>" + e.file + "</string>\n";
    }
    plist += "</dict>\n</plist>\n";
    std::ofstream f(ctx.out("raw/SoundEffects.plist"), std::ios::binary);
    f << plist;
    if (!f.flush()) throw GenError("cannot write raw/SoundEffects.plist");
}

} // namespace

ASSETGEN_REGISTER("sounds", generateEffects);

} // namespace assetgen::sound
