/*
 * Checks base64 coding, the reading of whole numbers from text, and a store of named values. The
 * store hands integers back as decimal text, so the rules in the number table match what its
 * integer getters return for text such as "12abc". Each store test makes a store of its own, so
 * the tests can run in any order.
 */
#include "util/UVarEncrypt.h"

#include "util/base64.h"
#include "util/kvutils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Passes the length along with the pointer, so zero bytes inside the string are encoded too.
std::string enc(const std::string& s) {
    return base64_encode(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

TEST(Base64, EncodeAndDecodeTable) {
    struct Case {
        std::string plain, encoded;
    };
    // One byte over a group of three gives two padding signs, two bytes give one. The binary case
    // states its length of 3, since the literal would otherwise end at its leading zero byte; its
    // result holds both + and /.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
        {"hint=5", "aGludD01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enc(c.plain), c.encoded) << c.encoded;
        EXPECT_EQ(base64_decode(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Base64, DecoderStopsAtPaddingOrForeignCharacter) {
    struct Case {
        std::string text, plain;
    };
    // A partial last group yields the whole bytes it holds: two characters give one byte, three
    // give two, one gives none. "YW*Zm9v" stops at the star, and the YW before it decodes to "a".
    const Case cases[] = {
        {"YW*Zm9v", "a"},  // two characters before the stop form a final group
        {"Zg==Zm9v", "f"}, // nothing after the padding counts
        {"Zm9vY", "foo"},  // a lone final character yields nothing
        {"Zm9vYmE", "fooba"},
        {"\nZm9v", ""}, // a line break is outside the alphabet
        {"!", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base64_decode(c.text), c.plain) << c.text;
}

TEST(Base64, AllByteValuesRoundTrip) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    // The lengths run 0, 37, 74 and on to 222. Their remainders modulo 3 go 0, 1, 2 in turn, so
    // each form of padding is met.
    for (size_t n = 0; n <= all.size(); n += 37)
        EXPECT_EQ(base64_decode(enc(all.substr(0, n))), all.substr(0, n));
}

TEST(IntegerReading, AtoiRulesTable) {
    struct Case {
        const char* text;
        int64_t asInt64;
        int32_t asInt32;
    };
    // White space is skipped, one sign is taken and reading stops at the first character that is
    // not a digit; a space after the sign gives 0. Values out of range are clamped: 2147483648
    // fits in 64 bits but reads as 2147483647 in 32.
    const Case cases[] = {
        {"42", 42, 42},
        {"  \t\n-17", -17, -17},
        {"+8", 8, 8},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {" - 5", 0, 0},
        {"3 4", 3, 3},
        {"-9000000000", -9000000000LL, std::numeric_limits<int32_t>::min()},
        {"2147483648", 2147483648LL, std::numeric_limits<int32_t>::max()},
        {"-2147483648", -2147483648LL, std::numeric_limits<int32_t>::min()},
        {"9223372036854775807", std::numeric_limits<int64_t>::max(), std::numeric_limits<int32_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min(), std::numeric_limits<int32_t>::min()},
        {"99999999999999999999", std::numeric_limits<int64_t>::max(), std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kvutils::parseInt64(c.text), c.asInt64) << '"' << c.text << '"';
        EXPECT_EQ(kvutils::parseInt32(c.text), c.asInt32) << '"' << c.text << '"';
    }
}

TEST(UVarEncrypt, AbsentNamesReadEmptyZeroOrFallback) {
    UVarEncrypt store;
    EXPECT_EQ(store.GetVar("nope"), "");
    EXPECT_EQ(store.GetVarString("nope", "fb"), "fb");
    EXPECT_EQ(store.GetVarInt32("nope"), 0);
    EXPECT_EQ(store.GetVarInt32("nope", 7), 7);
    EXPECT_EQ(store.GetVarInt64("nope"), 0);
    EXPECT_EQ(store.GetVarInt64("nope", -7), -7);
}

TEST(UVarEncrypt, FallbackAppliesOnlyToEmptyValues) {
    UVarEncrypt store;
    // A value stored as empty reads like a name that was not set, so the fallback applies.
    store.SetVarString("empty", "");
    EXPECT_EQ(store.GetVarString("empty", "fb"), "fb");
    EXPECT_EQ(store.GetVarInt32("empty", 5), 5);
    EXPECT_EQ(store.GetVarInt64("empty", 5), 5);

    store.SetVarString("mixed", "12abc");
    EXPECT_EQ(store.GetVarInt32("mixed", 5), 12);
    // This value is present, so the fallback of 5 is passed over and the text reads as 0, just as
    // a stored zero would.
    store.SetVarString("letters", "abc");
    EXPECT_EQ(store.GetVarInt32("letters", 5), 0);
    EXPECT_EQ(store.GetVarInt64("letters", 5), 0);
}

TEST(UVarEncrypt, IntegersRoundTripThroughDecimalText) {
    UVarEncrypt store;
    store.SetVarInt64("big", -9000000000LL);
    EXPECT_EQ(store.GetVarInt64("big"), -9000000000LL);
    EXPECT_EQ(store.GetVar("big"), "-9000000000");
    // The lowest value has no positive counterpart in 32 bits, so code that dropped the sign and
    // negated later would overflow.
    store.SetVarInt32("min", std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetVarInt32("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetVar("min"), "-2147483648");
}

TEST(UVarEncrypt, OverwriteKeepsOneEntryAndBinaryValuesSurvive) {
    UVarEncrypt store;
    store.SetVarInt32("SVDT_HINT", 5);
    store.SetVarInt32("SVDT_HINT", 3);
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(store.GetVarInt32("SVDT_HINT"), 3);

    const unsigned char raw[] = {'a', 0, 'b', 0xFF};
    // The explicit size carries the zero byte through, and all four bytes come back.
    store.SetVar("raw", raw, sizeof raw);
    EXPECT_EQ(store.GetVar("raw"), std::string("a\0b\xFF", 4));
    // The string setter stops at the terminator.
    store.SetVarString("txt", std::string("ab\0cd", 5));
    EXPECT_EQ(store.GetVarString("txt"), "ab");
}

} // namespace
