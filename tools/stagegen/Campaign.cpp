#include "Campaign.h"

#include "rules/Board_Coord.h"
#include "rules/StageData.h"

#include <algorithm>
#include <cmath>

namespace {

// The trend: cards dealt by a block's closing stages. It lingers on the small boards while a
// newcomer learns to remember, climbs through the middle sizes, and holds the full board for
// the last stretch.
struct Key {
    int stage;
    double cards;
};
constexpr Key kTrend[] = {{0, 6},    {20, 12},  {60, 20},  {120, 30},  {190, 48},
                          {250, 56}, {330, 72}, {400, 88}, {460, 108}, {499, 108}};

double trendAt(int stage) {
    for (size_t i = 1; i < std::size(kTrend); ++i) {
        if (stage <= kTrend[i].stage) {
            const Key& a = kTrend[i - 1];
            const Key& b = kTrend[i];
            const double t = static_cast<double>(stage - a.stage) / (b.stage - a.stage);
            return a.cards + t * (b.cards - a.cards);
        }
    }
    return kTrend[std::size(kTrend) - 1].cards;
}

// Within a block the load climbs from 80 % of the trend to a peak stage above it, then the
// next block opens with a rest.
double blockFactor(int position, StageRole role) {
    if (role == StageRole::Peak) return 1.08;
    if (role == StageRole::Rest) return 0.72;
    return 0.80 + 0.20 * position / (kBlockLength - 2);
}

StageRole roleOf(int stage) {
    if (stage == 0) return StageRole::Normal;
    const int position = stage % kBlockLength;
    if (position == kBlockLength - 1) return StageRole::Peak;
    if (position == 0 || position == 1) return StageRole::Rest;
    // Twin stages repeat kinds, so some pictures lie on four cards: more ways to match, but
    // a pair is no longer where the picture was last seen.
    if (position == 6 || position == 13) return StageRole::Twins;
    return StageRole::Normal;
}

// The first block, by hand: the curve alone would deal the same six cards seven times and then
// the same eight cards seven times. Here the first stages each bring something new (more cards,
// then a picture on four cards), and no stage of the block repeats the one before; it keeps the
// curve's habits of peaks, rests and twins, and the curve takes over at stage 21.
struct Opening {
    int cards;
    StageRole role;
};
constexpr Opening kOpening[kBlockLength] = {
    {6, StageRole::Normal},  {8, StageRole::Normal},  {8, StageRole::Twins},   {10, StageRole::Normal},
    {10, StageRole::Twins},  {12, StageRole::Normal}, {8, StageRole::Rest},    {10, StageRole::Normal},
    {12, StageRole::Normal}, {12, StageRole::Twins},  {14, StageRole::Peak},   {10, StageRole::Rest},
    {12, StageRole::Normal}, {12, StageRole::Twins},  {14, StageRole::Normal}, {14, StageRole::Twins},
    {16, StageRole::Normal}, {12, StageRole::Rest},   {14, StageRole::Normal}, {16, StageRole::Peak}};

int twinKinds(int pairs) {
    return std::max(2, static_cast<int>(std::lround(pairs * 0.65)));
}

int smallestSizeFor(int cards) {
    for (int size = 0; size < Board_Coord::kSizeCount; ++size) {
        if (Board_Coord::sizeInfo(size).maxCards >= cards) return size;
    }
    return Board_Coord::kSizeCount - 1;
}

} // namespace

const char* roleName(StageRole role) {
    switch (role) {
    case StageRole::Rest:
        return "rest";
    case StageRole::Peak:
        return "peak";
    case StageRole::Twins:
        return "twins";
    default:
        return "";
    }
}

std::vector<StageDesign> designCampaign() {
    const int most = Board_Coord::sizeInfo(Board_Coord::kSizeCount - 1).maxCards;
    std::vector<StageDesign> stages;
    stages.reserve(kStageCount);
    for (int s = 0; s < kStageCount; ++s) {
        StageDesign d{};
        d.index = s;
        d.block = s / kBlockLength;
        d.role = roleOf(s);
        const double want = trendAt(s) * blockFactor(s % kBlockLength, d.role);
        d.cards = std::clamp(2 * static_cast<int>(std::lround(want / 2)), 6, most);
        if (s < static_cast<int>(std::size(kOpening))) {
            d.role = kOpening[s].role;
            d.cards = kOpening[s].cards;
        }
        d.boardSize = smallestSizeFor(d.cards);
        const int pairs = d.cards / 2;
        d.kinds = std::min(pairs, StageData::kMaxKinds);
        if (d.role == StageRole::Twins) d.kinds = twinKinds(pairs);
        d.kinds = std::min(d.kinds, StageData::kMaxKinds);
        stages.push_back(d);
    }
    return stages;
}
