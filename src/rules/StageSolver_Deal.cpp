#include "rules/StageSolver.h"

#include "util/kvutils.h"

namespace {
// Draws until `isFree` accepts the value. A generator caught in a short cycle would redraw
// forever, so after this many misses the next free value above the last draw is taken.
constexpr int kMaxRedraws = 1 << 16;

template <typename Free> uint32_t drawFree(uint32_t range, Free isFree) {
    uint32_t v = kvutils::rand() % range;
    for (int misses = 0; !isFree(v); ++misses) {
        if (misses == kMaxRedraws) {
            while (!isFree(v))
                v = (v + 1) % range;
            break;
        }
        v = kvutils::rand() % range;
    }
    return v;
}
} // namespace

std::vector<int> StageSolver::dealKinds() const {
    return dealKinds(m_stageData->cardCount, m_stageData->kindCount);
}

// The number and order of draws is part of the deal: an online guest that replays the same
// generator state must get the same board, so every step below draws exactly as written.
std::vector<int> StageSolver::dealKinds(int cardCount, int kindCount) {
    const int pairs = cardCount / 2;
    if (pairs <= 0 || kindCount <= 0) return {};
    const int n = pairs * 2;
    const uint32_t k = static_cast<uint32_t>(kindCount);
    const uint32_t p = static_cast<uint32_t>(pairs);

    // Kinds of the pairs: all different while there are enough, then any.
    std::vector<int> pool(static_cast<size_t>(n), 0);
    std::vector<char> chosen(static_cast<size_t>(kindCount) + 1, 0);
    for (int i = 0; i < pairs; ++i) {
        const int kind =
            static_cast<int>(drawFree(k, [&](uint32_t v) { return i >= kindCount || !chosen[v + 1]; })) + 1;
        chosen[kind] = 1;
        pool[i] = kind;
    }
    // Second copies in a random slot order, after the first copies.
    int* slots = pool.data() + pairs;
    for (int i = 0; i < pairs; ++i) {
        const uint32_t slot = drawFree(p, [&](uint32_t v) { return slots[v] == 0; });
        slots[slot] = pool[i];
    }
    // Each card draws a pool entry not yet taken.
    std::vector<int> kinds(static_cast<size_t>(n));
    std::vector<char> taken(static_cast<size_t>(n), 0);
    const uint32_t un = static_cast<uint32_t>(n);
    for (int i = 0; i < n; ++i) {
        const uint32_t e = drawFree(un, [&](uint32_t v) { return !taken[v]; });
        taken[e] = 1;
        kinds[i] = pool[e];
    }
    return kinds;
}
