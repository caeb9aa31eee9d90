#pragma once
// How far apart two sound effects are to the ear, measured on their samples: by spectrum (how their
// energy spreads over octave bands) and by time (how their level rises and falls, window by window).
// Two effects a player cannot tell apart are close on both.
#include "sound/Synth.h"

#include <string>
#include <vector>

namespace assetgen::sound {

struct SoundPrint {
    std::string name;
    std::vector<double> bands; // energy share of each octave band from 62.5 Hz up (sums to 1)
    double below300 = 0;       // energy share below 300 Hz, which a phone speaker hardly plays
    std::vector<double> shape; // level of each 10 ms window, 0 (30 dB under the loudest) .. 1 (loudest)
};

SoundPrint soundPrint(const std::string& name, const Buffer& b);

struct SoundPair {
    std::string a, b;
    double spectral = 0; // 0 same band spread .. 1 no band in common
    double temporal = 0; // mean difference of the two level shapes over the longer one: 0 .. 1
    double score = 0;    // max(spectral / kSpectral, temporal / kTemporal): below 1 the pair fails
};

// Calibrated on pairs that players did confuse: two result jingles, both a rising arpeggio into a
// held chord on the same notes, measured 0.07 apart in spectrum and 0.16 in time; two sweeps of
// noise up to the top octave measured 0.23 and 0.17. The lines sit above both: a quarter of the
// energy in other octaves, or a level shape a fifth of the range apart on average.
constexpr double kSpectral = 0.25;
constexpr double kTemporal = 0.20;

// Every pair, closest first.
std::vector<SoundPair> soundPairs(const std::vector<SoundPrint>& prints);

} // namespace assetgen::sound
