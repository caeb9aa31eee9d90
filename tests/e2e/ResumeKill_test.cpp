// The real game killed at random moments of a two-player game: every next start offers exactly
// the last turn the killed game wrote (scripts/crashtest runs the same with more rounds).
#include "ResumeKill.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(ResumeKillTest, EveryRestartOffersTheLastWrittenTurn) {
    testsupport::TempDir dir;
    const ResumeKillCounts c = resumeKills(12, dir.str(), VELUMI_BINARY);
    EXPECT_EQ(c.unreadable, 0);
    EXPECT_EQ(c.wrong, 0) << c.firstWrong;
    EXPECT_EQ(c.leftover, 0);
    EXPECT_GT(c.offered, 0) << "no round was killed with a game under way";
}
