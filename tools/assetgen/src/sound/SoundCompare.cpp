/*
 * Reduces a sound to a small fingerprint and measures how far apart fingerprints are. soundPrint
 * sums windowed FFT energy into octave bands and records the level in 10 ms steps, both relative
 * to the sound itself, so overall volume hardly matters. soundPairs then compares each print with
 * those after it and sorts by distance.
 */
#include "sound/SoundCompare.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace assetgen::sound {

namespace {

// Must stay a power of two, because fft halves its way down to pairs.
constexpr int kFrame = 2048;
constexpr int kBands = 9; // 62.5 Hz .. 16 kHz and above

// In-place radix-2 transform without scaling; soundPrint uses only energy ratios, so the missing
// factor cancels out.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Puts the input in bit-reversed order. Testing i < j swaps a pair once; swapping it again
        // would undo it.
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w(std::cos(-2 * M_PI / double(len)), std::sin(-2 * M_PI / double(len)));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn(1);
            for (size_t k = 0; k < len / 2; ++k) {
                auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

} // namespace

SoundPrint soundPrint(const std::string& name, const Buffer& b) {
    SoundPrint p;
    p.name = name;
    p.bands.assign(kBands, 0.0);
    double total = 0, low = 0;
    std::vector<std::complex<double>> frame(kFrame);
    // Frames overlap by half because the Hann window fades their edges; past the end the frame is
    // filled with zeros.
    for (size_t start = 0; start < b.size(); start += kFrame / 2) {
        for (int i = 0; i < kFrame; ++i) {
            double hann = 0.5 - 0.5 * std::cos(2 * M_PI * i / (kFrame - 1));
            size_t k = start + size_t(i);
            frame[size_t(i)] = k < b.size() ? b[k] * hann : 0.0;
        }
        fft(frame);
        for (int bin = 1; bin < kFrame / 2; ++bin) {
            double hz = double(bin) * kRate / kFrame, e = std::norm(frame[size_t(bin)]);
            // 500 Hz is 8 times 62.5, so log2 gives band 3. 40 Hz gives -1 and is clamped to band
            // 0.
            int band = std::clamp(int(std::floor(std::log2(hz / 62.5))), 0, kBands - 1);
            p.bands[size_t(band)] += e;
            total += e;
            if (hz < 300) low += e;
        }
    }
    // A silent sound keeps its shares at 0 instead of dividing by zero.
    if (total > 0) {
        for (double& e : p.bands)
            e /= total;
        p.below300 = low / total;
    }
    // 10 ms windows for the time shape.
    const size_t win = kRate / 100;
    std::vector<double> db;
    for (size_t s = 0; s < b.size(); s += win) {
        double sum = 0;
        size_t e = std::min(b.size(), s + win);
        for (size_t i = s; i < e; ++i)
            sum += double(b[i]) * b[i];
        // The small term holds digital silence at -120 dB, where log10(0) would be minus infinity.
        db.push_back(10 * std::log10(sum / double(e - s) + 1e-12));
    }
    double loudest = db.empty() ? 0 : *std::max_element(db.begin(), db.end());
    for (double d : db)
        p.shape.push_back(std::clamp((d - (loudest - 30)) / 30, 0.0, 1.0));
    return p;
}

std::vector<SoundPair> soundPairs(const std::vector<SoundPrint>& prints) {
    std::vector<SoundPair> out;
    for (size_t i = 0; i < prints.size(); ++i)
        for (size_t j = i + 1; j < prints.size(); ++j) {
            const SoundPrint &a = prints[i], &b = prints[j];
            SoundPair p{a.name, b.name};
            double tv = 0;
            for (size_t k = 0; k < a.bands.size(); ++k)
                tv += std::abs(a.bands[k] - b.bands[k]);
            // Energy moved between bands is counted once where it leaves and once where it
            // arrives, hence the half.
            p.spectral = tv / 2;
            // The shorter shape counts as 0 past its end, so a difference in length adds distance.
            size_t n = std::max(a.shape.size(), b.shape.size());
            double diff = 0;
            for (size_t k = 0; k < n; ++k)
                diff +=
                    std::abs((k < a.shape.size() ? a.shape[k] : 0) - (k < b.shape.size() ? b.shape[k] : 0));
            p.temporal = n ? diff / double(n) : 0;
            // One clear difference is enough: 0.10 in spectrum and 0.30 in time give max(0.4, 1.5)
            // = 1.5, which passes.
            p.score = std::max(p.spectral / kSpectral, p.temporal / kTemporal);
            out.push_back(p);
        }
    std::sort(out.begin(), out.end(),
              [](const SoundPair& x, const SoundPair& y) { return x.score < y.score; });
    return out;
}

} // namespace assetgen::sound
