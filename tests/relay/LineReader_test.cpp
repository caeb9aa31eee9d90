/*
 * Runs a table of byte chunks through a line reader, a fresh one for each case, and compares the
 * lines it gives and its overflow flag at the end. LF and CRLF both end a line, empty lines are
 * dropped, and chunk borders may fall anywhere.
 */
#include "relay/LineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::vector<std::string> feeds;
    std::vector<std::string> lines;
    bool overflow;
};

TEST(LineReader, CutsLinesAcrossReadsAndClosesOnOverLongOnes) {
    // The limit counts the text without its line ending: 16 characters and a CRLF pass, 17
    // characters do not.
    const size_t max = 16;
    const std::string full(max, 'x');
    const std::vector<Case> cases = {
        {"one line", {"{\"a\":1}\n"}, {"{\"a\":1}"}, false},
        {"split over reads", {"ab", "c\nde", "f\n"}, {"abc", "def"}, false},
        {"crlf and empty lines", {"a\r\n\n\r\nb\n"}, {"a", "b"}, false},
        {"no newline yet", {"abc"}, {}, false},
        {"exactly the limit", {full + "\n"}, {full}, false},
        {"the limit with crlf split", {full, "\r", "\n"}, {full}, false},
        {"one byte over", {full + "y\n"}, {}, true},
        {"over without a newline", {full, "yz"}, {}, true},
        {"good line then an over-long one", {"ok\n" + full + "yy"}, {"ok"}, true},
    };
    for (const Case& c : cases) {
        LineReader reader(max);
        std::vector<std::string> got;
        for (const std::string& f : c.feeds)
            for (std::string& l : reader.feed(f))
                got.push_back(l);
        EXPECT_EQ(got, c.lines) << c.name;
        EXPECT_EQ(reader.overflowed(), c.overflow) << c.name;
        // An overflow is final: even a well-formed line then gives nothing, and no bytes stay
        // buffered.
        if (c.overflow) {
            EXPECT_TRUE(reader.feed("more\n").empty()) << c.name << ": nothing after an overflow";
            EXPECT_EQ(reader.pending(), 0u) << c.name;
        }
    }
}

} // namespace
