#pragma once
// Simulated players for deriving star limits. Each plays one dealt board to the end and
// reports how many cards it turned, the number the star rating counts.
#include <cstdint>
#include <random>
#include <vector>

struct PlayerModel {
    const char* name;
    // Cards the player can keep in mind at once (most recent first); 0 means no limit.
    int memorySlots;
    // Chance that a remembered card comes to mind when it is needed.
    double recall;
};

// Never forgets a card it has seen. It does not use the start preview or the hint.
inline constexpr PlayerModel kSharpPlayer{"sharp", 0, 1.0};
// Holds the last eight cards it saw and recalls each nine times in ten.
inline constexpr PlayerModel kCasualPlayer{"casual", 8, 0.9};

// Plays `kinds` (card kinds in card order, as dealt) and returns the cards turned.
int playBoard(const PlayerModel& model, const std::vector<int>& kinds, std::mt19937& rng);
