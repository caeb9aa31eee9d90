// Reduced motion changes how things move, never when the game does them: the same stage played
// with the setting on and off leaves the same save record.
#include "GameRun.h"
#include "app/SaveData.h"
#include "app/SaveFile.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"
#include "util/kvutils.h"

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {

const char* const kStage1Cards[] = {"246 700", "474 700", "246 472", "474 472", "246 244", "474 244"};

std::string playStageOne(const TempDir& data) {
    std::string s = e2e::toTitle() + "tap 194 777\nwait 1.2\nexpect-scene StageScene\nwait 2.5\n" +
                    "tap 140 140\nwait 1.0\nexpect-scene PlayScene\nwait 4\n";
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            s +=
                std::string("tap ") + kStage1Cards[i] + "\nwait 0.4\ntap " + kStage1Cards[j] + "\nwait 1.5\n";
    return s + "wait 4\nshot " + data.file("result.png") + "\n";
}

// The save record as the game reads it back, written out again.
std::string saveOf(const TempDir& data) {
    kvutils::setWritablePath(data.str());
    SaveData save;
    EXPECT_EQ(SaveFile::load(save), SaveFile::LoadResult::Loaded);
    return save.toJsonStr();
}

TEST(ReducedMotionTest, AStagePlayedWithAndWithoutMotionLeavesTheSameSave) {
    TempDir moving, still;
    ASSERT_TRUE(e2e::seedSettings(still, {{"reduced_motion", "1"}}));
    ASSERT_TRUE(e2e::seedSettings(moving, {{"reduced_motion", "0"}}));
    for (const TempDir* data : {&moving, &still}) {
        const auto run = e2e::runGame(*data, {}, playStageOne(*data));
        ASSERT_EQ(run.status, 0) << run.output;
    }
    EXPECT_TRUE(e2e::stored(still).settingBool("reduced_motion", false));
    EXPECT_FALSE(e2e::stored(moving).settingBool("reduced_motion", true));
    EXPECT_TRUE(e2e::stored(still).cleared(0));
    EXPECT_EQ(e2e::stored(still).stars(0), e2e::stored(moving).stars(0));
    EXPECT_EQ(saveOf(still), saveOf(moving));
}

} // namespace
