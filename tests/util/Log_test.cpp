/*
 * Checks the logger's line format, level filter, length cut, level names and log file. The level,
 * sink and file are process-wide settings, so the tests that log set what they need first and put
 * the level back to Off and the file to none afterwards. The fixture's tests read lines from a
 * sink that collects them in memory, while the file tests write to a temporary folder and read the
 * result from disk. Tests whose outcome depends on the level skip themselves when VELUMI_LOG is
 * set.
 */
#include "util/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setDefaultLevel(Log::Level::Info);
        Log::setSink([this](Log::Level, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink captured this fixture, so it must go before the fixture does; a later log call
        // would otherwise push into a destroyed vector.
        Log::setSink(nullptr);
        Log::setFile("");
        Log::setDefaultLevel(Log::Level::Off);
    }
    std::vector<std::string> lines;
};

TEST_F(LogTest, OneLineFormatAndLevelFilter) {
    if (std::getenv("VELUMI_LOG")) GTEST_SKIP() << "VELUMI_LOG overrides the level under test";
    Log::debug("save", "hidden %d", 1);
    Log::info("save", "wrote %s", "kvgames.sav");
    // The inner newline becomes a space and the trailing one is dropped, so one call stays one
    // line: "two lines".
    Log::warn("FileUtils", "two\nlines\n");
    Log::error("", "no area");
    Log::setDefaultLevel(Log::Level::Error);
    Log::warn("save", "below the level");
    Log::setDefaultLevel(Log::Level::Off);
    Log::error("save", "nothing is written when off");
    // Only three of the six calls get through: debug is below Info, the second warn is below
    // Error, and Off stops even an error. An empty area is shown as "-".
    const std::vector<std::string> want = {"velumi I save: wrote kvgames.sav",
                                           "velumi W FileUtils: two lines", "velumi E -: no area"};
    EXPECT_EQ(lines, want);
}

TEST_F(LogTest, LongMessagesAreCut) {
    if (std::getenv("VELUMI_LOG")) GTEST_SKIP() << "VELUMI_LOG overrides the level under test";
    const std::string huge(50000, 'x');
    Log::warn("net", "%s", huge.c_str());
    ASSERT_EQ(lines.size(), 1u);
    // The margin of 32 covers text around the message; the prefix "velumi W net: " alone takes 14
    // characters.
    EXPECT_LE(lines[0].size(), Log::kMaxLine + 32);
}

TEST(LogLevelNames, ParseKnownNamesOnly) {
    struct Case {
        const char* name;
        bool ok;
        Log::Level level;
    };
    const Case cases[] = {{"debug", true, Log::Level::Debug},  {"INFO", true, Log::Level::Info},
                          {"Warn", true, Log::Level::Warn},    {"error", true, Log::Level::Error},
                          {"off", true, Log::Level::Off},      {"", false, Log::Level::Info},
                          {"verbose", false, Log::Level::Info}};
    for (const Case& c : cases) {
        // Refused names expect Info, the starting value, so a failed parse must not leave another
        // level behind.
        Log::Level got = Log::Level::Info;
        EXPECT_EQ(Log::parseLevel(c.name, got), c.ok) << c.name;
        EXPECT_EQ(got, c.level) << c.name;
    }
}

TEST(LogFile, WrittenLazilyAndStartedAfreshWhenFull) {
    if (std::getenv("VELUMI_LOG")) GTEST_SKIP() << "VELUMI_LOG overrides the level under test";
    testsupport::TempDir dir;
    const std::string path = dir.file("debug.log");
    Log::setDefaultLevel(Log::Level::Off);
    // Naming a file does not create it. The file appears with the first line that passes the
    // level, which is why the stat below has to fail.
    Log::setFile(path);
    Log::warn("quiet", "not written");
    struct stat st {};
    EXPECT_NE(::stat(path.c_str(), &st), 0) << "a quiet run leaves no file";

    Log::setDefaultLevel(Log::Level::Warn);
    Log::warn("save", "first");
    const std::string line(1000, 'y');
    // The total must pass the cap once but not twice: a second changeover would replace the .old
    // file, and its first line would no longer be "first".
    for (int i = 0; i < 1200; ++i) // a little over the cap
        Log::warn("spam", "%s", line.c_str());
    Log::setFile("");
    Log::setDefaultLevel(Log::Level::Off);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_LE(st.st_size, Log::kMaxFileBytes);
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str().find("velumi W save: first"), std::string::npos) << "the first file was moved aside";
    // The full file is kept under the same name plus ".old", still beginning with the earliest
    // line.
    std::ifstream old(path + ".old");
    std::string first;
    std::getline(old, first);
    EXPECT_EQ(first, "velumi W save: first");
}

} // namespace

namespace {

// A link planted where the log belongs is not followed: its target keeps what it held, and a
// dangling one creates nothing.
TEST(LogFile, APlantedLinkIsNotFollowed) {
    if (std::getenv("VELUMI_LOG")) GTEST_SKIP() << "VELUMI_LOG overrides the level under test";
    testsupport::TempDir dir;
    const std::string path = dir.file("debug.log");
    for (bool dangling : {false, true}) {
        const std::string target = dir.file(dangling ? "nowhere" : "target");
        // The temporary stream closes at the end of this statement, so "kept" is on disk before
        // the logger runs.
        if (!dangling) std::ofstream(target) << "kept";
        ::unlink(path.c_str());
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        Log::setDefaultLevel(Log::Level::Warn);
        Log::setFile(path);
        Log::warn("save", "a line");
        // Dropping the file in each pass makes the next one open the path anew and meet the new
        // link.
        Log::setFile("");
        Log::setDefaultLevel(Log::Level::Off);
        struct stat st {};
        if (dangling) {
            EXPECT_NE(::lstat(target.c_str(), &st), 0);
        } else {
            std::ifstream in(target);
            // An exact match rules out both appending to the target and truncating it.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
        }
    }
}

} // namespace
