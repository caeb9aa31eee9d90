#pragma once
// A small additive/FM synthesiser for the game's effects and music: every voice is mixed into a
// mono float buffer at 44.1 kHz. Nothing here is random at run time; noise comes from a seeded
// generator so the same recipe always gives the same samples.
#include <cstdint>
#include <vector>

namespace assetgen::sound {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;

double midiHz(double note);

// Deterministic white noise in [-1, 1).
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1) {}
    float next();

private:
    uint32_t m_state;
};

enum class Wave { Sine, Triangle, Soft, Square };

// Amplitude shape: linear attack, exponential decay towards a sustain level, linear release at
// the end of the note.
struct Envelope {
    double attack = 0.005;
    double decay = 0.3;   // time constant of the fall towards sustain
    double sustain = 0.0; // 0..1
    double release = 0.02;
    double at(double t, double dur) const;
};

struct Tone {
    double freq = 440;
    double freqEnd = 0; // 0: no glide; else exponential glide to this over `glide` seconds
    double glide = 0.1;
    Wave wave = Wave::Sine;
    Envelope env;
    double gain = 0.5;
    double vibratoHz = 0, vibratoDepth = 0; // depth in semitones
};

// Mixes voices into `buf` starting at `t0` seconds; the buffer grows as needed.
void addTone(Buffer& buf, double t0, double dur, const Tone& tone);
// FM bell: carrier f, modulator f * ratio, brightness falling away with `brightDecay`.
void addBell(Buffer& buf, double t0, double dur, double freq, double gain, double decay, double ratio = 3.5,
             double index = 2.2, double brightDecay = 0.15);
// Struck bar: a sine with a quickly fading fourth harmonic, like a soft mallet.
void addMallet(Buffer& buf, double t0, double dur, double freq, double gain, double decay);
// Plucked string (Karplus-Strong) with a damping factor near 1 for long notes.
void addPluck(Buffer& buf, double t0, double dur, double freq, double gain, double damping, uint32_t seed);
// Noise through a one-pole band (highpass then lowpass, cut-offs glide from *0 to *1).
struct NoiseBurst {
    double lowCut0 = 200, lowCut1 = 200;     // highpass cut-off
    double highCut0 = 8000, highCut1 = 8000; // lowpass cut-off
    Envelope env;
    double gain = 0.3;
    uint32_t seed = 1;
};
void addNoise(Buffer& buf, double t0, double dur, const NoiseBurst& n);

// Small room reverb (parallel combs into series allpasses); `wet` 0..1; extends the buffer by `tail` s.
void addReverb(Buffer& buf, double wet, double room, double tail);
// Mixes `src` into `dst` at t0 with a gain.
void mixInto(Buffer& dst, const Buffer& src, double t0, double gain);

// Loudness of the sounding part only: power averaged over 10 ms windows within 20 dB of the
// loudest window, so short effects and long ones compare fairly.
double activeRmsDb(const Buffer& buf);
// The same over the signal weighted as the ear hears it (the broadcast "K" curve: a gentle lift
// above 1.5 kHz, lows below 40 Hz left out), so bright and dull sounds are matched fairly.
double activeLoudnessDb(const Buffer& buf);
double peakDb(const Buffer& buf);
// Scales to `loudnessDb` of weighted active loudness but never above `peakLimitDb`.
void normalise(Buffer& buf, double loudnessDb, double peakLimitDb);
// Drops near-silent samples at the end and fades the last few milliseconds to zero.
void trimTail(Buffer& buf, double thresholdDb = -70, double fadeMs = 8);

} // namespace assetgen::sound
