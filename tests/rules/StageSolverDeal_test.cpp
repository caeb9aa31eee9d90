#include "rules/StageSolver.h"
#include "util/kvutils.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A generator whose state is all zero (never seeded) draws 0 for ever; one caught in any short
// cycle draws too few values. The deal must still end with a proper board.
TEST(StageSolverDealStuck, AStuckGeneratorStillDealsPairs) {
    const kvutils::RandState stuck[] = {{0, 0}};
    const int sizes[][2] = {{108, 28}, {6, 3}, {20, 3}};
    for (const auto& state : stuck) {
        for (const auto& size : sizes) {
            kvutils::setRandState(state);
            ASSERT_EQ(kvutils::rand(), 0u); // really stuck
            kvutils::setRandState(state);
            const auto kinds = StageSolver::dealKinds(size[0], size[1]);
            ASSERT_EQ(static_cast<int>(kinds.size()), size[0]);
            std::map<int, int> count;
            for (int k : kinds)
                ++count[k];
            for (const auto& [kind, n] : count) {
                EXPECT_GE(kind, 1);
                EXPECT_LE(kind, size[1]);
                EXPECT_EQ(n % 2, 0);
            }
            EXPECT_EQ(static_cast<int>(count.size()), std::min(size[0] / 2, size[1]));
        }
    }
}

} // namespace
