/*
 * Feeds plist text to the parser and inspects the value tree it returns. Two levels of failure are
 * told apart: a structural error discards the whole document and shows only as an empty or null
 * result, while a badly written number affects just its own entry. The tests also pin the limits
 * on nesting depth and element count, which bound the work a document can cause.
 */
#include "engine/platform/PlistParser.h"

#include <gtest/gtest.h>

#include <string>

using engine::PlistParser;
using engine::Value;

namespace {

// Shared by the type test and the truncation test. The repeated appname comes last on purpose: a
// parser that overwrote existing keys would return "second copy".
const std::string kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>appname</key><string>Velumi</string>
    <key>quitMessage</key><string>Quit the game?|See you soon &amp; &lt;bye&gt;</string>
    <key>korean</key><string>게임을 종료할까요?</string>
    <key>empty</key><string/>
    <key>count</key><integer>-42</integer>
    <key>big</key><integer>12345678901</integer>
    <key>ratio</key><real>0.75</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>when</key><date>2024-05-01T12:00:00Z</date>
    <key>list</key><array><string>a</string><integer>2</integer><dict><key>x</key><real>1e3</real></dict></array>
    <key>nested</key><dict><key>deep</key><dict><key>leaf</key><string>ok</string></dict></dict>
    <key>appname</key><string>second copy</string>
</dict>
</plist>
)";

} // namespace

TEST(PlistParser, ReadsEveryType) {
    engine::ValueMap m = PlistParser::parseMap(kFixture);
    // Stops the test on a failed parse, as the lookups with at() below throw on a missing key.
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.at("appname").asString(), "Velumi"); // a repeated key keeps its first value
    EXPECT_EQ(m.at("quitMessage").asString(), "Quit the game?|See you soon & <bye>");
    EXPECT_EQ(m.at("korean").asString(), "게임을 종료할까요?");
    // A self-closing string element gives an empty string, which is distinct from a null value or
    // an absent key.
    EXPECT_EQ(m.at("empty").getType(), Value::Type::STRING);
    EXPECT_EQ(m.at("empty").asString(), "");
    EXPECT_EQ(m.at("count").getType(), Value::Type::INTEGER);
    EXPECT_EQ(m.at("count").asInt(), -42);
    // Too large for 32 bits, so the integer has to be parsed and stored as 64 bits wide.
    EXPECT_EQ(m.at("big").asInt64(), 12345678901);
    EXPECT_EQ(m.at("ratio").getType(), Value::Type::REAL);
    EXPECT_DOUBLE_EQ(m.at("ratio").asDouble(), 0.75);
    EXPECT_EQ(m.at("on"), Value(true));
    EXPECT_EQ(m.at("off"), Value(false));
    // Dates are handed over as their text and not converted.
    EXPECT_EQ(m.at("when").asString(), "2024-05-01T12:00:00Z");
    const engine::ValueVector& list = m.at("list").asValueVector();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asString(), "a");
    EXPECT_EQ(list[1].asInt(), 2);
    EXPECT_DOUBLE_EQ(list[2].asValueMap().at("x").asDouble(), 1000.0);
    EXPECT_EQ(m.at("nested").asValueMap().at("deep").asValueMap().at("leaf").asString(), "ok");
}

TEST(PlistParser, RootArrayAndBareRoots) {
    EXPECT_EQ(PlistParser::parseVector("<plist><array><true/><string>x</string></array></plist>").size(), 2u);
    // A well-formed document whose root is of the other kind also reads as empty, so an empty map
    // does not by itself mean broken XML.
    EXPECT_TRUE(PlistParser::parseMap("<plist><array><true/></array></plist>").empty());
    // The plist wrapper is optional: a bare dict is accepted as the root.
    EXPECT_EQ(PlistParser::parseMap("<dict><key>k</key><integer>5</integer></dict>").at("k").asInt(), 5);
}

TEST(PlistParser, EveryTruncationOfAValidFileGivesAnEmptyResult) {
    // One past the closing tag, which leaves out the newline after it. The longest prefix in the
    // loop therefore lacks just the final ">".
    const size_t end = kFixture.find("</plist>") + std::string("</plist>").size();
    for (size_t len = 0; len < end; ++len) {
        // The view points into the full text, so the missing bytes still follow it in memory. A
        // parser that read past the given length would find a valid document and fail here.
        EXPECT_TRUE(PlistParser::parseMap(std::string_view(kFixture.data(), len)).empty())
            << "length " << len;
    }
    // Shows that the loop stopped exactly at the boundary: one more character and the document is
    // valid.
    EXPECT_FALSE(PlistParser::parseMap(std::string_view(kFixture.data(), end)).empty());
}

TEST(PlistParser, MalformedDocumentsGiveAnEmptyResult) {
    std::string deep;
    for (int i = 0; i < 90; ++i)
        deep += "<array>";
    for (int i = 0; i < 90; ++i)
        deep += "</array>";
    // The array form keeps the bytes after the embedded NUL, and the case below passes sizeof - 1
    // as an explicit length. Built from the pointer alone, the string would end at the NUL and
    // test a mere truncation.
    static const char kWithNul[] = "<plist><dict><key>a</key>\0<string>b</string></dict></plist>";
    std::string garbage;
    // Repeatable noise: 7919 is odd, so the products modulo 256 run through each byte value once
    // per 256 steps, NUL included, and 16 times over the 4096 bytes.
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 7919) % 256));
    const std::string cases[] = {
        "",
        "not xml at all",
        garbage,
        std::string(kWithNul, sizeof kWithNul - 1),
        "<plist><dict><key>a</key></dict></plist>",                          // key without value
        "<plist><dict><string>b</string></dict></plist>",                    // value without key
        "<plist><dict><key>a</key><blob>1</blob></dict></plist>",            // unknown element
        "<plist><dict><key>a</key><string>b</string></dict><dict/></plist>", // two roots
        "<plist><dict><key>a</key><string>b</dict></string></plist>",        // crossed tags
        "<plist>" + deep + "</plist>",                                       // too deep
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 60));
        EXPECT_TRUE(PlistParser::parseMap(c).empty());
        // Needed beside parseMap, which is empty for any root array. For the deeply nested case
        // only this line shows that the document itself was refused.
        EXPECT_TRUE(PlistParser::parse(c).isNull());
    }
}

TEST(PlistParser, MalformedNumbersReadLenientlyWithoutLosingTheFile) {
    auto m =
        PlistParser::parseMap("<plist><dict><key>i</key><integer>12abc</integer><key>r</key><real>x</real>"
                              "<key>s</key><string>kept</string></dict></plist>");
    ASSERT_EQ(m.size(), 3u);
    // The leading digits count and the rest is dropped, so "12abc" gives 12; with no digits at
    // all, "x" gives 0. The entry after them still arrives, so parsing went on in step.
    EXPECT_EQ(m.at("i").asInt(), 12);
    EXPECT_DOUBLE_EQ(m.at("r").asDouble(), 0.0);
    EXPECT_EQ(m.at("s").asString(), "kept");
}

namespace {
std::string arrayOf(std::size_t entries) {
    std::string xml = "<plist><array>";
    for (std::size_t i = 0; i < entries; ++i)
        xml += "<true/>";
    return xml + "</array></plist>";
}
} // namespace

// A list far beyond any the game has is refused before a tree is built for it; one within the
// bound still reads whole.
TEST(PlistParser, ElementCountIsBounded) {
    // The bound is inclusive for the entries, and the enclosing array does not use up one of them:
    // exactly kMaxElements entries come back complete.
    EXPECT_EQ(engine::PlistParser::parseVector(arrayOf(engine::PlistParser::kMaxElements)).size(),
              engine::PlistParser::kMaxElements);
    // Holds only while kMaxElements stays below 1000000.
    EXPECT_TRUE(engine::PlistParser::parseVector(arrayOf(1000000)).empty());
}
