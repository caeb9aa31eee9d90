/*
 * Exercises helpers for random numbers, files and text. Two of them keep state between calls:
 * seeding restarts the random sequence, and the names given to save and load are taken inside the
 * writable folder set last. The file tests therefore point that folder at a temporary directory
 * and clear it afterwards. A load returns an owning pointer and sets the length through a
 * reference; a failed one gives a null pointer and length 0.
 */
#include "util/kvutils.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(KvUtilsRandom, PublishedSequenceAfterSeedZero) {
    kvutils::srand(0u);
    EXPECT_EQ(kvutils::rand(), 0x49616E42u);
    EXPECT_EQ(kvutils::rand(), 0xCAA0F11Cu);
    EXPECT_EQ(kvutils::rand(), 0xBA8FCE57u);
}

TEST(KvUtilsRandom, SameSeedRepeatsAndOtherSeedDiffers) {
    std::vector<uint32_t> a, b, c;
    kvutils::srand(12345u);
    for (int i = 0; i < 16; ++i)
        a.push_back(kvutils::rand());
    kvutils::srand(12345u);
    for (int i = 0; i < 16; ++i)
        b.push_back(kvutils::rand());
    kvutils::srand(12346u);
    for (int i = 0; i < 16; ++i)
        c.push_back(kvutils::rand());
    EXPECT_EQ(a, b);
    // Sixteen values are compared because one equal value could turn up by chance under two
    // different seeds.
    EXPECT_NE(a, c);
}

class KvUtilsFiles : public ::testing::Test {
protected:
    void SetUp() override { kvutils::setWritablePath(m_dir.str()); }
    // The folder setting outlives the test, so it is cleared before the temporary directory is
    // removed.
    void TearDown() override { kvutils::setWritablePath(""); }
    testsupport::TempDir m_dir;
};

TEST_F(KvUtilsFiles, SaveThenLoadRoundTripsBinaryBytes) {
    // Zero bytes at both ends would show up a copy that stops at a terminator.
    const unsigned char bytes[] = {0, 1, 0xFF, '\n', 0x7F, 0};
    ASSERT_TRUE(kvutils::saveFile("data.bin", bytes, sizeof bytes));
    // Starts at a wrong value to show that the load sets it.
    size_t length = 99;
    auto loaded = kvutils::loadFile("data.bin", "rb", length);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(length, sizeof bytes);
    EXPECT_EQ(0, memcmp(loaded.get(), bytes, sizeof bytes));
    // The temporary file of the atomic write does not linger.
    EXPECT_FALSE(kvutils::bExistFile(m_dir.file("data.bin.tmp")));
    // The existence check takes a full path, unlike save and load, which take a name inside the
    // writable folder.
    EXPECT_TRUE(kvutils::bExistFile(m_dir.file("data.bin")));
}

TEST_F(KvUtilsFiles, SaveReplacesOldContentWhole) {
    ASSERT_TRUE(kvutils::saveFile("f", "a long first version", 20));
    // Five bytes over twenty: writing in place without cutting the file would leave the tail of
    // the first version after "short".
    ASSERT_TRUE(kvutils::saveFile("f", "short", 5));
    size_t length = 0;
    auto loaded = kvutils::loadFile("f", "rb", length);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(loaded.get()), length), "short");
}

TEST_F(KvUtilsFiles, MissingEmptyAndUnreadableFilesGiveNothing) {
    size_t length = 7;
    EXPECT_FALSE(kvutils::loadFile("missing.sav", "rb", length));
    EXPECT_EQ(length, 0u);

    std::ofstream(m_dir.file("empty.sav")).close();
    length = 7;
    // An empty file gives the same result as a missing one, so a caller cannot tell them apart
    // from the pointer and length.
    EXPECT_FALSE(kvutils::loadFile("empty.sav", "rb", length));
    EXPECT_EQ(length, 0u);

    // A directory opens on Linux but has no readable length.
    std::filesystem::create_directory(m_dir.path() / "adir");
    length = 7;
    EXPECT_FALSE(kvutils::loadFile("adir", "rb", length));
    EXPECT_EQ(length, 0u);
}

TEST_F(KvUtilsFiles, SaveIntoMissingFolderFails) {
    EXPECT_FALSE(kvutils::saveFile("no/such/folder/x.sav", "x", 1));
    EXPECT_FALSE(kvutils::bExistFile(m_dir.file("missing")));
}

// Without a writable folder there is nowhere to save: never the folder the game started in.
TEST(KvUtilsFilesPath, WithoutAWritableFolderNothingIsWritten) {
    testsupport::TempDir cwd;
    const auto before = std::filesystem::current_path();
    // Working from an empty folder means that a stray write under the bare file name would land
    // here and be found.
    std::filesystem::current_path(cwd.path());
    kvutils::setWritablePath("");
    EXPECT_FALSE(kvutils::saveFile("kdownlist.lst", "x", 1));
    // The working directory belongs to the whole process and the temporary one is about to be
    // removed, so the old one is put back.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

TEST(KvUtilsFilesPath, TrailingSlashIsAdded) {
    kvutils::setWritablePath("/tmp/somewhere");
    EXPECT_EQ(kvutils::getWritablePath(), "/tmp/somewhere/");
    kvutils::setWritablePath("/tmp/x/");
    EXPECT_EQ(kvutils::getWritablePath(), "/tmp/x/");
    // Empty stays empty; adding a slash to it would turn "no folder" into the root folder.
    kvutils::setWritablePath("");
    EXPECT_EQ(kvutils::getWritablePath(), "");
}

TEST(KvUtilsText, Iequals) {
    EXPECT_TRUE(kvutils::iequals("onLoginSuccess", "ONLOGINSUCCESS"));
    EXPECT_TRUE(kvutils::iequals("", ""));
    EXPECT_FALSE(kvutils::iequals("abc", "abcd"));
    EXPECT_FALSE(kvutils::iequals("abc", "abd"));
    EXPECT_TRUE(kvutils::iequals("\xC3\xA9", "\xC3\xA9")); // bytes above 127 do not trip tolower
}

TEST(KvUtilsText, ReplaceString) {
    struct Case {
        std::string text, pattern, replacement, expected;
    };
    // An empty pattern leaves the text as it is. It would match at every position, so a plain
    // search loop might not end.
    const Case cases[] = {
        {"a||b", "|", "\n", "a\n\nb"}, {"OAOA", "OA", "00", "0000"},
        {"aaa", "a", "aa", "aaaaaa"}, // search resumes after the inserted text
        {"abc", "", "x", "abc"},       {"abc", "abc", "", ""},
        {"xyz", "q", "r", "xyz"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        kvutils::ReplaceString(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.pattern;
    }
}

TEST(KvUtilsText, SplitSkipsEmptyPieces) {
    char text[] = ",a,,b,c,";
    EXPECT_EQ(kvutils::split(text, ","), (std::vector<std::string>{"a", "b", "c"}));
    char mixed[] = "a;b c";
    // The second argument is a set of separator characters, not one string: "a;b c" is cut at both
    // the semicolon and the space.
    EXPECT_EQ(kvutils::split(mixed, "; "), (std::vector<std::string>{"a", "b", "c"}));
    char none[] = ",,,";
    EXPECT_TRUE(kvutils::split(none, ",").empty());
}

TEST(KvUtilsText, XstrlorLowersOnlyAsciiCapitals) {
    char text[] = "KR-Us\xC3\x89Z";
    // The count is in bytes, so the two-byte letter counts twice and the total is 8. Its bytes lie
    // above 127 and are left unchanged.
    EXPECT_EQ(kvutils::xstrlor(text), 8u);
    EXPECT_STREQ(text, "kr-us\xC3\x89z");
}

} // namespace
