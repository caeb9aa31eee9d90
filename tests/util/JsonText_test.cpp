// Outside JSON is read within the limits each reader asks for, and the relay's hand-quoted
// strings read back exactly, as write() puts them.
#include "util/JsonText.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonText, ReadsWithinTheLimitsAsked) {
    // The outcomes below depend on which limits are passed. The same text after the value and the
    // same 40-deep array read under lenient and fail under wire.
    const JsonText::Limits lenient{};
    const JsonText::Limits wire = JsonText::kWire;
    const JsonText::Limits short10{10, 1000, false};
    // Forty empty arrays inside each other come to only 80 bytes, so this text probes nesting
    // rather than length.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    struct Case {
        const char* what;
        std::string text;
        JsonText::Limits limits;
        bool reads;
    };
    // The byte limit is inclusive: {"a":"bc"} is exactly 10 bytes and reads under short10, while
    // one more letter makes 11 and is refused.
    const Case cases[] = {
        {"an object", R"({"cmd":"ping"})", wire, true},
        {"a comment, leniently", "{\"a\":1 /* note */}", lenient, true},
        {"text after the value, leniently", R"({"a":1} x)", lenient, true},
        {"text after the value on the wire", R"({"a":1} x)", wire, false},
        {"a duplicate key on the wire", R"({"a":1,"a":2})", wire, false},
        {"40 deep, leniently", deep, lenient, true},
        {"40 deep on the wire", deep, wire, false},
        {"10 bytes within 10", R"({"a":"bc"})", short10, true},
        {"11 bytes within 10", R"({"a":"bcd"})", short10, false},
        {"not JSON", "{\"a\":", lenient, false},
        {"nothing", "", lenient, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as 7 so that the null check after a refusal proves parse cleared the value, not
        // that it was never set.
        Json::Value out(7);
        EXPECT_EQ(JsonText::parse(c.text, c.limits, out), c.reads);
        if (!c.reads) {
            EXPECT_TRUE(out.isNull());
        }
    }
    // Nesting far past jsoncpp's own limit is refused, not thrown.
    Json::Value out;
    EXPECT_FALSE(JsonText::parse(std::string(5000, '[') + std::string(5000, ']'), out));
    // parseObject also demands an object at the root; an array is fine as a member.
    EXPECT_FALSE(JsonText::parseObject("[1]", wire));
    EXPECT_TRUE(JsonText::parseObject(R"({"a":[1]})", wire));
}

TEST(JsonText, TypedReadsRefuseTheWrongTypeInsteadOfConverting) {
    const Json::Value v = *JsonText::parseObject(
        R"({"s":"abc","n":42,"f":3.0,"half":2.5,"big":9007199254740993,"neg":-1,"arr":[1]})",
        JsonText::kWire);
    EXPECT_EQ(JsonText::text(v, "s"), "abc");
    // The third argument is an inclusive length limit. A longer string yields nothing instead of
    // being cut, so "abc" passes at 3 and fails at 2.
    EXPECT_EQ(JsonText::text(v, "s", 3), "abc");
    EXPECT_FALSE(JsonText::text(v, "s", 2));
    EXPECT_FALSE(JsonText::text(v, "n"));
    EXPECT_FALSE(JsonText::text(v, "missing"));
    EXPECT_EQ(JsonText::integer(v, "n"), 42);
    // A number written with a fraction part still counts as an integer when that part is zero: 3.0
    // gives 3, but 2.5 below gives nothing.
    EXPECT_EQ(JsonText::integer(v, "f"), 3);
    EXPECT_EQ(JsonText::integer(v, "neg"), -1);
    // This is 2^53 + 1, which a double cannot hold; a detour through one would give
    // 9007199254740992.
    EXPECT_EQ(JsonText::integer(v, "big"), 9007199254740993LL);
    EXPECT_FALSE(JsonText::integer(v, "half"));
    EXPECT_FALSE(JsonText::integer(v, "s"));
    EXPECT_FALSE(JsonText::integer(v, "arr"));
    // Asking a member of something that is no object is an answer of nothing, not a throw.
    EXPECT_FALSE(JsonText::text(v["arr"], "s"));
    EXPECT_FALSE(JsonText::integer(Json::Value("text"), "n"));
}

TEST(JsonText, QuotedTextReadsBackExactlyAndMatchesTheWriter) {
    // The string with the embedded NUL passes its length of 10, because construction from a bare
    // literal would stop after "nul".
    const std::string cases[] = {
        "",
        R"({"cmd":"mg_trnd","ki":0})",
        "back\\slash and \"quotes\"",
        "tab\tnew\nline\rfeed\fbell\b",
        std::string("nul\0byte\x01\x1f", 10),
        "\x7f del, caf\xc3\xa9, \xe6\x97\xa5\xe6\x9c\xac, \xf0\x9f\x83\x8f",
        "</script>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // quote supplies the surrounding quotation marks itself, so its result is spliced in right
        // after the colon.
        const std::string quoted = JsonText::quote(text);
        const auto back = JsonText::parseObject(R"({"v":)" + quoted + "}", JsonText::kWire);
        ASSERT_TRUE(back);
        EXPECT_EQ((*back)["v"].asString(), text);
        Json::Value v;
        v["v"] = text;
        // Byte equality also pins write to compact output, with no spaces and no trailing newline.
        EXPECT_EQ(R"({"v":)" + quoted + "}", JsonText::write(v));
        EXPECT_EQ(quoted.find('\n'), std::string::npos);
    }
}

} // namespace
