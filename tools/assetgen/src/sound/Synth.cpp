/*
 * Builds sounds sample by sample: each voice function turns its start and length into sample
 * positions, grows the buffer to fit and adds its signal to what is already there, so voices
 * overlap and can come in any order. Filter, phase and noise state is local to a call, so voices
 * don't affect one another. The reverb reworks the whole buffer, so voices added after it stay
 * dry. Trimming works at an absolute level and so depends on any gain applied before it;
 * normalising takes its gain from the loudness and peak measurements.
 */
#include "sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen::sound {

namespace {
constexpr double kTau = 6.283185307179586;

// Only grows, filling with silence, so a short voice never cuts off a longer one. Voices call it
// before they index the buffer.
void ensure(Buffer& buf, size_t n) {
    if (buf.size() < n) buf.resize(n, 0.f);
}

// Negative times land on sample 0; 0.09 s becomes 3969.
size_t toSample(double t) {
    return size_t(std::max(0.0, std::round(t * kRate)));
}

// Band-limited waveforms: harmonics above Nyquist are left out so high notes stay clean.
double waveSample(Wave w, double phase, double freq) {
    // The phase is in radians and sets the position in the cycle; freq only decides how many
    // harmonics fit.
    switch (w) {
    case Wave::Sine:
        return std::sin(phase);
    case Wave::Triangle: {
        double s = 0;
        // At 2000 Hz the last harmonic kept is k = 11 (22000 Hz, under the 22050 limit). The
        // alternating sign is what makes the odd sines add up to a triangle.
        for (int k = 1, sign = 1; k * freq < kRate / 2.0 && k <= 15; k += 2, sign = -sign)
            s += sign * std::sin(k * phase) / (k * k);
        return s * 8 / (M_PI * M_PI);
    }
    case Wave::Soft: // warm square: odd harmonics falling off faster than a real square
    case Wave::Square: {
        double s = 0;
        double roll = w == Wave::Soft ? 2.0 : 1.0;
        for (int k = 1; k * freq < kRate / 2.0 && k <= 25; k += 2)
            s += std::sin(k * phase) / std::pow(k, roll);
        return s * (w == Wave::Soft ? 0.9 : 4 / M_PI * 0.8);
    }
    }
    return 0;
}
} // namespace

// Fractional notes are valid and give slight bends; 69 is 440 Hz and each 12 steps double it.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Xorshift: a zero state would stay zero for good, which is why the constructor replaces seed 0
// with 1.
float Noise::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return float(m_state / 2147483648.0 - 1.0);
}

// The three stages are multiplied, and release counts back from the end of the note, so it can
// overlap attack or decay in a short one. With decay 0.05 and sustain 0.2, the level 50 ms after
// the attack is 0.2 + 0.8 / e, about 0.49.
double Envelope::at(double t, double dur) const {
    if (t < 0 || t >= dur) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double d = sustain + (1 - sustain) * std::exp(-std::max(0.0, t - attack) / std::max(1e-4, decay));
    double r = release > 0 ? std::clamp((dur - t) / release, 0.0, 1.0) : 1.0;
    return a * d * r;
}

void addTone(Buffer& buf, double t0, double dur, const Tone& tone) {
    size_t s0 = toSample(t0), n = toSample(dur);
    ensure(buf, s0 + n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double f = tone.freq;
        // The glide moves by equal ratios and then holds its end pitch: 660 to 1320 Hz over 0.04 s
        // passes 933 Hz at 0.02 s.
        if (tone.freqEnd > 0)
            f = tone.freq * std::pow(tone.freqEnd / tone.freq, std::min(1.0, t / tone.glide));
        if (tone.vibratoDepth > 0)
            f *= std::pow(2.0, tone.vibratoDepth / 12 * std::sin(kTau * tone.vibratoHz * t));
        // Phase is accumulated from the current frequency; computing it as f * t would make it
        // jump while the pitch moves.
        phase += kTau * f / kRate;
        buf[s0 + i] += float(tone.gain * tone.env.at(t, dur) * waveSample(tone.wave, phase, f));
    }
}

void addBell(Buffer& buf, double t0, double dur, double freq, double gain, double decay, double ratio,
             double index, double brightDecay) {
    size_t s0 = toSample(t0), n = toSample(dur);
    ensure(buf, s0 + n);
    // Sustain 0 lets the note die away by itself; the release is capped at a quarter of the length
    // so it can't swallow a short note.
    Envelope env{0.002, decay, 0, std::min(0.05, dur / 4)};
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // The modulation depth shrinks, so the overtones fade before the note does: index 1.6 with
        // brightDecay 0.08 is down to about 0.59 after 80 ms. brightDecay must not be zero.
        double mod = index * std::exp(-t / brightDecay) * std::sin(kTau * freq * ratio * t);
        buf[s0 + i] += float(gain * env.at(t, dur) * std::sin(kTau * freq * t + mod));
    }
}

void addMallet(Buffer& buf, double t0, double dur, double freq, double gain, double decay) {
    size_t s0 = toSample(t0), n = toSample(dur);
    ensure(buf, s0 + n);
    Envelope body{0.003, decay, 0, std::min(0.04, dur / 4)};
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double v = std::sin(kTau * freq * t) + 0.35 * std::exp(-t / 0.035) * std::sin(kTau * freq * 4 * t) +
                   0.12 * std::exp(-t / 0.012) * std::sin(kTau * freq * 9.8 * t);
        buf[s0 + i] += float(gain * body.at(t, dur) * v);
    }
}

void addPluck(Buffer& buf, double t0, double dur, double freq, double gain, double damping, uint32_t seed) {
    size_t s0 = toSample(t0), n = toSample(dur);
    ensure(buf, s0 + n);
    // The delay line holds one cycle in whole samples, so pitch is approximate: 440 Hz needs 100.2
    // samples and gets 100. At least two are needed for the averaging below to have a neighbour.
    size_t period = std::max<size_t>(2, size_t(std::round(kRate / freq)));
    std::vector<double> line(period);
    Noise noise(seed);
    // A softened noise burst excites the string: two low-pass passes keep the pluck warm
    // instead of hissing. The level is brought back up so the note keeps its loudness.
    double a = 0, b = 0, peak = 1e-9;
    for (auto& v : line) {
        a = 0.7 * a + 0.3 * noise.next();
        b = 0.7 * b + 0.3 * a;
        v = b;
        peak = std::max(peak, std::fabs(b));
    }
    for (auto& v : line)
        v /= peak;
    size_t idx = 0;
    // This envelope stays at 1 until its closing fade; the decay itself comes from the string
    // loop.
    Envelope tail{0.0, 1e9, 1, std::min(0.05, dur / 3)};
    for (size_t i = 0; i < n; ++i) {
        double cur = line[idx];
        size_t nxt = (idx + 1) % period;
        // Averaging neighbours dulls high partials first, while damping shrinks every pass. High
        // notes make more passes a second and fade sooner: at 441 passes, 0.994 alone leaves about
        // 7 % after one second.
        line[idx] = damping * 0.5 * (cur + line[nxt]);
        idx = nxt;
        buf[s0 + i] += float(gain * tail.at(double(i) / kRate, dur) * cur);
    }
}

void addNoise(Buffer& buf, double t0, double dur, const NoiseBurst& nb) {
    size_t s0 = toSample(t0), n = toSample(dur);
    ensure(buf, s0 + n);
    Noise noise(nb.seed);
    double lp = 0, hpIn = 0, hpOut = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate, k = n > 1 ? double(i) / double(n - 1) : 0;
        // Cut-offs sweep by equal ratios, so they must be above zero: 9000 to 4000 Hz is at 6000
        // halfway.
        double lowCut = nb.lowCut0 * std::pow(nb.lowCut1 / nb.lowCut0, k);
        double highCut = nb.highCut0 * std::pow(nb.highCut1 / nb.highCut0, k);
        double x = noise.next();
        double rc = 1.0 / (kTau * lowCut), dt = 1.0 / kRate;
        double a = rc / (rc + dt);
        // Needs the previous input, so hpIn is updated only afterwards.
        hpOut = a * (hpOut + x - hpIn);
        hpIn = x;
        double b = 1 - std::exp(-kTau * highCut / kRate);
        lp += b * (hpOut - lp);
        buf[s0 + i] += float(nb.gain * nb.env.at(t, dur) * lp);
    }
}

void addReverb(Buffer& buf, double wet, double room, double tail) {
    size_t n = buf.size() + toSample(tail);
    Buffer dry = buf;
    dry.resize(n, 0.f);
    Buffer out(n, 0.f);
    static const int combLen[] = {1116, 1188, 1277, 1356, 1422, 1491};
    static const int apLen[] = {556, 441, 341};
    // Feedback runs from 0.70 to 0.96 (room 0.5 gives 0.83). Staying below 1 is what makes the
    // echoes die out.
    double fb = 0.70 + 0.26 * std::clamp(room, 0.0, 1.0), damp = 0.3;
    for (int len : combLen) {
        std::vector<double> line(len, 0.0);
        double store = 0;
        size_t p = 0;
        for (size_t i = 0; i < n; ++i) {
            // Reading before writing the same slot gives a delay of exactly len samples. The
            // differing lengths keep the combs' echoes from falling together.
            double y = line[p];
            store = y * (1 - damp) + store * damp;
            line[p] = dry[i] * 0.015 + store * fb;
            p = (p + 1) % len;
            out[i] += float(y);
        }
    }
    // These run in series, each overwriting out with its result, to thicken the summed comb
    // echoes.
    for (int len : apLen) {
        std::vector<double> line(len, 0.0);
        size_t p = 0;
        for (size_t i = 0; i < n; ++i) {
            double y = line[p];
            double x = out[i];
            line[p] = x + y * 0.5;
            out[i] = float(y - x);
            p = (p + 1) % len;
        }
    }
    buf.assign(n, 0.f);
    for (size_t i = 0; i < n; ++i)
        buf[i] = float(dry[i] + wet * 6.0 * out[i]);
}

// src must not be dst itself, because growing dst would change the source during the loop.
void mixInto(Buffer& dst, const Buffer& src, double t0, double gain) {
    size_t s0 = toSample(t0);
    ensure(dst, s0 + src.size());
    for (size_t i = 0; i < src.size(); ++i)
        dst[s0 + i] += float(gain * src[i]);
}

namespace {
// Direct-form biquad.
struct Biquad {
    // Coefficients are already divided by a0. The history belongs to one signal, so each filter
    // and each pass needs a fresh instance.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Dividing by 40 makes A the square root of the shelf's gain: 4 dB gives A = 1.259, and the highs
// rise by A squared, 1.585.
Biquad highShelf(double fc, double gainDb, double q) {
    double A = std::pow(10.0, gainDb / 40), w0 = kTau * fc / kRate, c = std::cos(w0);
    double alpha = std::sin(w0) / (2 * q), sa = 2 * std::sqrt(A) * alpha;
    double a0 = (A + 1) - (A - 1) * c + sa;
    return {A * ((A + 1) + (A - 1) * c + sa) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
            A * ((A + 1) + (A - 1) * c - sa) / a0, 2 * ((A - 1) - (A + 1) * c) / a0,
            ((A + 1) - (A - 1) * c - sa) / a0};
}

Biquad highPass(double fc, double q) {
    double w0 = kTau * fc / kRate, c = std::cos(w0), alpha = std::sin(w0) / (2 * q), a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}
} // namespace

double activeLoudnessDb(const Buffer& buf) {
    Biquad shelf = highShelf(1500, 4.0, 0.7071), hp = highPass(38, 0.5);
    Buffer weighted(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
        weighted[i] = float(hp.step(shelf.step(buf[i])));
    return activeRmsDb(weighted);
}

double activeRmsDb(const Buffer& buf) {
    const size_t win = kRate / 100;
    std::vector<double> powers;
    for (size_t s = 0; s < buf.size(); s += win) {
        double p = 0;
        size_t e = std::min(buf.size(), s + win);
        for (size_t i = s; i < e; ++i)
            p += double(buf[i]) * buf[i];
        // The last window may be short, so it is averaged over its own length.
        powers.push_back(p / double(e - s));
    }
    if (powers.empty()) return -200;
    double top = *std::max_element(powers.begin(), powers.end());
    double sum = 0;
    int count = 0;
    // A hundredth of the top power is 20 dB down. The loudest window passes its own test, so count
    // is at least 1, even for silence, which the floor below reports as -200 dB.
    for (double p : powers)
        if (p >= top * 0.01) sum += p, ++count;
    return 10 * std::log10(std::max(1e-20, sum / count));
}

double peakDb(const Buffer& buf) {
    double peak = 0;
    for (float v : buf)
        peak = std::max(peak, double(std::fabs(v)));
    return 20 * std::log10(std::max(1e-10, peak));
}

void normalise(Buffer& buf, double loudnessDb, double peakLimitDb) {
    // The smaller gain wins: at -20 dB loudness and -3 dB peak, targets of -16 and -1.5 ask for +4
    // and +1.5, so the sound ends at -18.5 dB.
    double gainDb = std::min(loudnessDb - activeLoudnessDb(buf), peakLimitDb - peakDb(buf));
    float g = float(std::pow(10.0, gainDb / 20));
    for (float& v : buf)
        v *= g;
}

void trimTail(Buffer& buf, double thresholdDb, double fadeMs) {
    float thr = float(std::pow(10.0, thresholdDb / 20));
    size_t end = buf.size();
    // A buffer wholly under the threshold ends up empty.
    while (end > 0 && std::fabs(buf[end - 1]) < thr)
        --end;
    buf.resize(end);
    size_t fade = std::min(buf.size(), size_t(fadeMs / 1000 * kRate));
    // The factor reaches exactly 0 on the last sample, so the sound ends without a click; 8 ms is
    // 352 samples, or the whole buffer if that is shorter.
    for (size_t i = 0; i < fade; ++i)
        buf[buf.size() - fade + i] *= float(1.0 - double(i + 1) / double(fade));
}

} // namespace assetgen::sound
