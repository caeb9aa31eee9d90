// Line breaking with a fixed-width measure (every character one unit wide), so the cases read as
// character counts.
#include "engine/render/LineBreaker.h"
#include "engine/render/Utf8.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<std::string> wrap(const std::string& text, float width) {
    // The measure counts code points, so a vowel sign or tone mark takes a unit of its own: "กี่"
    // is 3 wide although it shows as one letter.
    auto lines = LineBreaker::wrap(utf8::decode(text), width,
                                   [](const std::u32string& s) { return static_cast<float>(s.size()); });
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(utf8::encode(l));
    return out;
}

using Lines = std::vector<std::string>;

TEST(LineBreakerTest, BreaksWhereTheScriptAllows) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        Lines expected;
    };
    // A line may fill the width exactly: "aaa bbb" is 7 of 7. In the first Japanese case "あいう"
    // would fit into 3, but the full stop would then start the next line, so う moves down with it.
    // In the conjunct case क्ष is 3 code points and fills its line whole. A width of 0 means no
    // limit.
    const Case cases[] = {
        {"spaces", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"spaces are dropped at the break", "aaa    bbb", 5, {"aaa", "bbb"}},
        {"over-long word is cut between letters", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"new lines always break, empty lines stay", "a\n\nb", 10, {"a", "", "b"}},
        {"no width: only new lines", "aaa bbb\nc", 0, {"aaa bbb", "c"}},
        {"Japanese between characters, full stop never starts a line",
         "あいう。えお",
         3,
         {"あい", "う。え", "お"}},
        {"opening bracket never ends a line, closing never starts one",
         "あい「うえ」",
         3,
         {"あい", "「う", "え」"}},
        {"Chinese", "翻开两张牌相同", 3, {"翻开两", "张牌相", "同"}},
        {"Chinese closing mark stays on its line", "翻开两张，牌相同", 4, {"翻开两", "张，牌相", "同"}},
        {"Thai breaks between words", "ภาษาไทยง่ายนิดเดียว", 8, {"ภาษาไทย", "ง่าย", "นิดเดียว"}},
        {"Thai keeps a word whole where it can", "สวัสดีครับ", 7, {"สวัสดี", "ครับ"}},
        {"Thai space between phrases", "เปิดไพ่ สองใบ", 7, {"เปิดไพ่", "สองใบ"}},
        {"Thai word longer than the line is cut between letters", "นิดเดียว", 4, {"นิด", "เดีย", "ว"}},
        {"Thai marks stay on their letter", "กี่กี่", 4, {"กี่", "กี่"}},
        {"Thai leading vowel stays with its consonant", "กกเก", 3, {"กก", "เก"}},
        {"Hindi breaks at spaces", "दो पत्ते पलटें", 8, {"दो पत्ते", "पलटें"}},
        {"Vietnamese breaks at spaces", "Lật hai lá bài", 8, {"Lật hai", "lá bài"}},
        {"Devanagari conjunct stays whole", "क्षक्ष", 3, {"क्ष", "क्ष"}},
        {"Korean breaks at spaces", "카드를 두 장", 4, {"카드를", "두 장"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrap(c.text, c.width), c.expected);
    }
}

TEST(LineBreakerTest, MalformedUtf8NeverReadsPastTheEnd) {
    // The sequence lacks its third byte, and a decoder that trusted the lead byte would swallow
    // the one that follows.
    std::string bad = "ab\xe3\x81"; // a cut three-byte sequence
    bad += "\xff\xc0\xafz";         // invalid lead bytes and an overlong form
    std::u32string d = utf8::decode(bad);
    EXPECT_EQ(d.front(), U'a');
    EXPECT_EQ(d.back(), U'z');
    // Skips "ab" at the front and the final z. Everything between must be the replacement
    // character, but how many there are is left open.
    for (char32_t c : d.substr(2, d.size() - 3))
        EXPECT_EQ(c, 0xfffdu);
    // Valid text must come through decoding and encoding unchanged.
    EXPECT_EQ(utf8::encode(utf8::decode("한국어 ไทย")), "한국어 ไทย");
}

} // namespace
