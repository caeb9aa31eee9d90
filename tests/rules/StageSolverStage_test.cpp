#include "rules/StageSolver.h"

#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A stage file far bigger than any real one is refused unread, and the log says so instead of
// claiming the file is missing.
TEST(StageSolverStageFile, AHugeFileIsReportedAsTooBigNotAsMissing) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() / "raw");
    engine::FileUtils::getInstance()->setAssetRoot(dir.str());
    StageSolver solver;
    struct Case {
        std::uintmax_t size; // 0: no file at all
        const char* said;
    } cases[] = {{0, "NOT FOUND"}, {100u * 1024u * 1024u, "larger than"}};
    for (const auto& c : cases) {
        const auto path = dir.path() / "raw" / "stage_all.dat";
        std::filesystem::remove(path);
        if (c.size > 0) {
            std::ofstream(path).close();
            std::filesystem::resize_file(path, c.size); // sparse: costs no disk
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(solver.loadStageData(0));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
    }
    engine::FileUtils::destroyInstance();
}

} // namespace
