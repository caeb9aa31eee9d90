#pragma once
// The shape of the 500-stage campaign: how many cards of how many kinds each stage deals.
#include <vector>

enum class StageRole { Normal = 0, Rest = 1, Peak = 2, Twins = 3 };

struct StageDesign {
    int index; // 0-based stage number
    int block; // 20-stage block the stage belongs to
    StageRole role;
    int boardSize;
    int cards;
    int kinds;
};

inline constexpr int kStageCount = 500;
inline constexpr int kBlockLength = 20;

std::vector<StageDesign> designCampaign();
const char* roleName(StageRole role);
