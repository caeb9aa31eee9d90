/*
 * Checks the numbers a StageSolver plays with and the kinds it deals, without laying out a card. A
 * stage record reaches the solver through setStageData, from the bytes given to setStageFile, or
 * from the boards setGame builds for the other modes; the tests then read the clamped result back
 * from stageData and coord. dealKinds turns a card count and a kind count into a list of kinds,
 * drawing from the shared kvutils generator. A test that depends on the draws must therefore seed
 * that generator right before the deal.
 */
#include "rules/StageSolver.h"

#include "TestSolverScene.h"

#include "util/kvutils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The solver only asks the stage questions here.
class FakeScene : public TestSolverScene {
public:
    // The base class starts at 1, which counts as a finished tutorial; from 0 the first stage game
    // has something to count.
    FakeScene() { tutorEnd = 0; }
};

// Passes its arguments on as they are, out-of-range ones too, so that any correction seen later is
// the solver's.
StageData stage(int size, int cards, int kinds) {
    StageData d;
    d.boardSize = size;
    d.cardCount = cards;
    d.kindCount = kinds;
    return d;
}

// The solver decodes the stage file's bytes as the application hands them over.
std::string bytesOf(const std::vector<unsigned char>& file) {
    // Copying by range keeps zero bytes; building from a C string would end at the first one.
    return std::string(file.begin(), file.end());
}

TEST(StageSolverClamp, RecordsAreMadePlayable) {
    struct Case {
        int size, cards, kinds;
        int wantSize, wantCards, wantKinds;
    };
    // Size is held to 0..7 and kinds to 1..28. An odd card count drops to the even number below,
    // with 2 as the least and a most that depends on the size: 13 cards give 12, 1 gives 2, and
    // 200 cards on size 5 give 56. Kinds are not cut to the number of pairs, so 2 cards may keep 5
    // kinds.
    const Case cases[] = {
        {9, 108, 28, 7, 108, 28}, {-1, 6, 3, 0, 6, 3},  {0, 7, 3, 0, 6, 3},
        {3, 1, 1, 3, 2, 1},       {3, 13, 6, 3, 12, 6}, {5, 200, 28, 5, 56, 28},
        {2, 20, 40, 2, 20, 28},   {2, 20, 0, 2, 20, 1}, {2, 20, -4, 2, 20, 1},
        {1, -3, 5, 1, 2, 5},      {0, 0, 0, 0, 2, 1},   {7, 2147483647, 28, 7, 108, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.cards << "/" << c.kinds);
        StageSolver solver;
        StageData in = stage(c.size, c.cards, c.kinds);
        // The move limit is no board dimension and has to come through the clamping unchanged.
        in.star3Moves = 11;
        solver.setStageData(in);
        EXPECT_EQ(solver.stageData().boardSize, c.wantSize);
        EXPECT_EQ(solver.stageData().cardCount, c.wantCards);
        EXPECT_EQ(solver.stageData().kindCount, c.wantKinds);
        EXPECT_EQ(solver.stageData().star3Moves, 11);
        // The layout must follow the clamped numbers, or it would place a different number of
        // cards than is dealt.
        EXPECT_EQ(solver.coord().m_sizeIndex, c.wantSize);
        EXPECT_EQ(solver.coord().m_cardCount, c.wantCards);
    }
}

TEST(StageSolverGame, FixedBoardsOfTheCodeBuiltModes) {
    struct Case {
        int mode, size, cards, kinds;
    };
    const Case cases[] = {{StageSolver::MODE_TWO_PLAYERS, 3, 30, 15}, {StageSolver::MODE_ONLINE, 2, 20, 10}};
    for (const auto& c : cases) {
        FakeScene scene;
        scene.mode = c.mode;
        // Declared after the scene, so destroyed before it: the solver works through a pointer to
        // that scene.
        StageSolver solver(&scene);
        // Leftovers of an earlier game, all different from their start values, so that a counter
        // setGame forgets to reset shows up.
        solver.m_moves = 9;
        solver.m_clearedCards = 4;
        solver.m_removedCards = 4;
        solver.m_pairScore[0] = solver.m_pairScore[1] = 6;
        solver.m_sel1Row = solver.m_sel1Col = 1;
        solver.m_sel1Set = true;
        solver.m_turnHolder = 1;
        solver.m_arcadeScore = 500;
        solver.setGame();
        EXPECT_EQ(solver.stageData().boardSize, c.size);
        EXPECT_EQ(solver.stageData().cardCount, c.cards);
        EXPECT_EQ(solver.stageData().kindCount, c.kinds);
        EXPECT_EQ(solver.stageData().star3Moves, 0);
        EXPECT_EQ(solver.m_moves, 0);
        EXPECT_EQ(solver.m_clearedCards, 0);
        EXPECT_EQ(solver.m_removedCards, 0);
        EXPECT_EQ(solver.m_pairScore[0] + solver.m_pairScore[1], 0);
        EXPECT_FALSE(solver.m_sel1Set);
        EXPECT_EQ(solver.m_sel1Row, -1);
        EXPECT_EQ(solver.m_arcadeScore, 500);
        // The turn goes back to seat 0 just in the two-player game; the online game leaves the 1
        // set above.
        EXPECT_EQ(solver.m_turnHolder, c.mode == StageSolver::MODE_TWO_PLAYERS ? 0 : 1);
        EXPECT_EQ(scene.tutorEnd, 0); // only stage games count the tutorial
    }
}

TEST(StageSolverGame, ArcadeLevelsFollowTheTableAndKeepScoreAndLevel) {
    FakeScene scene;
    scene.mode = StageSolver::MODE_ARCADE;
    StageSolver solver(&scene);
    // The three tables are indexed by level. Some levels have fewer kinds than pairs, which
    // repeats kinds: level 6 has 20 cards, so 10 pairs, but 8 kinds.
    const int cards[] = {6, 8, 12, 14, 16, 18, 20, 20, 20, 22, 24, 24, 26, 26, 28, 28, 28, 30};
    const int kinds[] = {3, 4, 6, 7, 7, 8, 8, 9, 10, 11, 11, 12, 12, 13, 12, 13, 14, 15};
    const int sizes[] = {0, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    for (int level = 0; level < 18; ++level) {
        solver.m_arcadeLevel = level;
        solver.m_arcadeScore = 100 * level;
        solver.m_moves = 3;
        solver.setGame();
        EXPECT_EQ(solver.stageData().cardCount, cards[level]) << level;
        EXPECT_EQ(solver.stageData().kindCount, kinds[level]) << level;
        EXPECT_EQ(solver.stageData().boardSize, sizes[level]) << level;
        EXPECT_EQ(solver.m_arcadeLevel, level);
        EXPECT_EQ(solver.m_arcadeScore, 100 * level);
        EXPECT_EQ(solver.m_moves, 0);
    }
    // Levels past the last entry, 17, stay on its board. 1LL << 40 guards against narrowing before
    // the comparison: its low 32 bits are zero, so a level cut to 32 bits would give the 6-card
    // board of level 0.
    for (int64_t level : {18LL, 40LL, 1LL << 40}) {
        solver.m_arcadeLevel = level;
        solver.setGame();
        EXPECT_EQ(solver.stageData().cardCount, 30);
        EXPECT_EQ(solver.stageData().kindCount, 15);
    }
}

TEST(StageSolverFile, StageModeLoadsTheChosenRecordAndCountsTheTutorial) {
    FakeScene scene;
    scene.stage = 1;
    StageSolver solver(&scene);
    // Records 1 and 2 are out of range on purpose, to show that file data passes through the same
    // clamping: 9/13/40 is played as 7/12/28.
    solver.setStageFile(bytesOf(StageData::buildFile({stage(0, 6, 3), stage(9, 13, 40), stage(5, 200, 10)})));
    solver.m_moves = 5;
    solver.setGame();
    EXPECT_EQ(solver.stageData().boardSize, 7);
    EXPECT_EQ(solver.stageData().cardCount, 12);
    EXPECT_EQ(solver.stageData().kindCount, 28);
    EXPECT_EQ(solver.m_moves, 5); // counters are the caller's business in stage mode
    EXPECT_EQ(scene.tutorEnd, 1);
    solver.setGame();
    EXPECT_EQ(scene.tutorEnd, 1); // counted once

    scene.stage = 2;
    solver.setGame();
    EXPECT_EQ(solver.stageData().cardCount, 56);
    // An index past the records plays the smallest board.
    scene.stage = 3;
    solver.setGame();
    EXPECT_EQ(solver.stageData().boardSize, 0);
    EXPECT_EQ(solver.stageData().cardCount, 2);
    EXPECT_EQ(solver.stageData().kindCount, 1);
}

TEST(StageSolverFile, MissingFileChangesNothingUntilItAppears) {
    StageSolver solver;
    EXPECT_FALSE(solver.loadStageData(0));
    EXPECT_EQ(solver.stageData().cardCount, 0);
    EXPECT_TRUE(solver.dealKinds().empty()); // nothing loaded deals no cards
    // The layout starts with 6 cards of its own, so it agrees with the stage data only once a
    // record has been loaded.
    EXPECT_EQ(solver.coord().m_cardCount, 6);

    auto file = StageData::buildFile({stage(1, 10, 5)});
    // The failed load above must not be remembered: the same solver succeeds as soon as it has
    // bytes to read.
    solver.setStageFile(bytesOf(file));
    EXPECT_TRUE(solver.loadStageData(0));
    EXPECT_EQ(solver.stageData().cardCount, 10);
    EXPECT_EQ(solver.coord().m_cardCount, 10);

    // A malformed file is read bounded and plays as a missing record.
    file.resize(30);
    solver.setStageFile(bytesOf(file));
    // True says that there was a file, not that the record in it was whole.
    EXPECT_TRUE(solver.loadStageData(0));
    EXPECT_EQ(solver.stageData().cardCount, 2);
}

TEST(StageSolverDeal, SameGeneratorStateGivesTheSameDeal) {
    kvutils::srand(2024u);
    const auto first = StageSolver::dealKinds(108, 28);
    // The first number drawn after the deal shows where the generator stands; a second deal with
    // more or fewer draws would leave it elsewhere.
    const uint32_t after = kvutils::rand();
    kvutils::srand(2024u);
    const auto second = StageSolver::dealKinds(108, 28);
    EXPECT_EQ(first, second);
    EXPECT_EQ(kvutils::rand(), after); // same number of draws
    kvutils::srand(2025u);
    EXPECT_NE(StageSolver::dealKinds(108, 28), first);
}

// Comparing two deals of the same code cannot notice a changed draw order, since both would change
// alike; fixed kinds can.
TEST(StageSolverDeal, KnownDealAfterSeedZero) {
    // Pins the draw order: any change to it would split online boards between devices.
    kvutils::srand(0u);
    // Worked out by hand from the generator and the three deal steps.
    EXPECT_EQ(StageSolver::dealKinds(6, 3), (std::vector<int>{2, 1, 1, 2, 3, 3}));
}

TEST(StageSolverDeal, KindsComeInPairsAndAreDistinctWhileTheyLast) {
    struct Case {
        int cards, kinds;
    };
    // Both sides of the rule are covered: 20 cards of 3 kinds make 10 pairs that must repeat,
    // while 12 cards of 20 kinds make 6 pairs that must all differ.
    const Case cases[] = {{16, 7}, {6, 3}, {30, 15}, {108, 28}, {20, 3}, {12, 20}, {2, 1}, {88, 28}};
    for (const auto& c : cases) {
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            SCOPED_TRACE(testing::Message() << c.cards << " cards, " << c.kinds << " kinds, seed " << seed);
            kvutils::srand(seed);
            const auto kinds = StageSolver::dealKinds(c.cards, c.kinds);
            ASSERT_EQ(static_cast<int>(kinds.size()), c.cards);
            std::map<int, int> count;
            for (int k : kinds) {
                ASSERT_GE(k, 1);
                ASSERT_LE(k, c.kinds);
                ++count[k];
            }
            for (const auto& [kind, n] : count)
                EXPECT_EQ(n % 2, 0) << "kind " << kind;
            // With enough pairs every kind shows; with fewer, every pair is a different kind.
            const int pairs = c.cards / 2;
            // For 16 cards of 7 kinds this is min(8, 7) = 7; for 12 cards of 20 kinds it is min(6,
            // 20) = 6.
            EXPECT_EQ(static_cast<int>(count.size()), std::min(pairs, c.kinds));
            if (pairs <= c.kinds) {
                for (const auto& [kind, n] : count)
                    EXPECT_EQ(n, 2);
            }
        }
    }
}

TEST(StageSolverDeal, RepeatedKindsCanFillFourCards) {
    // Arcade level 4: 8 pairs of 7 kinds, so one kind always lies on four cards.
    int fours = 0;
    // All 7 kinds must show, which takes 7 pairs; the eighth repeats one of them. That makes 6
    // kinds on two cards and one on four, 16 in all, so each of the 20 seeds adds exactly 1.
    for (uint32_t seed = 0; seed < 20; ++seed) {
        kvutils::srand(seed);
        std::map<int, int> count;
        for (int k : StageSolver::dealKinds(16, 7))
            ++count[k];
        for (const auto& [kind, n] : count)
            fours += n == 4;
    }
    EXPECT_EQ(fours, 20);
}

TEST(StageSolverDeal, DealUsesTheClampedRecord) {
    StageSolver solver;
    // Size 0 holds at most 6 cards, so 9 becomes 6 and not the 8 that evening out alone would
    // give.
    solver.setStageData(stage(0, 9, 50));
    kvutils::srand(7u);
    const auto kinds = solver.dealKinds();
    EXPECT_EQ(kinds.size(), 6u);
    // The static form does not raise its arguments to the playable minimum as a record's are: zero
    // cards or zero kinds give an empty deal.
    EXPECT_TRUE(StageSolver::dealKinds(0, 5).empty());
    EXPECT_TRUE(StageSolver::dealKinds(6, 0).empty());
}

} // namespace
