/*
 * Checks how a variant value converts between its kinds, how its containers copy and move, and
 * that text is read as a number the same way under every locale. The conversions are driven by
 * tables of inputs and expected results. Where a value has no sensible conversion, the expected
 * answer is zero, false or empty and not an error.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <locale>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

TEST(Value, ScalarConversions) {
    struct Case {
        Value v;
        bool b;
        int i;
        double d;
        std::string s;
    };
    // Fractions are cut toward zero, so 1.5 gives 1, while 0.1 is true although its int is 0: the
    // bool is not derived from the int.
    const Case cases[] = {
        {Value(true), true, 1, 1.0, "true"},
        {Value(false), false, 0, 0.0, "false"},
        {Value(42), true, 42, 42.0, "42"},
        {Value(-7), true, -7, -7.0, "-7"},
        {Value(1.5), true, 1, 1.5, "1.5"},
        {Value(0.1), true, 0, 0.1, "0.1"},
        {Value("12"), true, 12, 12.0, "12"},
        {Value(" 3.25"), true, 3, 3.25, " 3.25"},
        {Value("true"), true, 1, 1.0, "true"},
        {Value("abc"), false, 0, 0.0, "abc"},
        {Value(""), false, 0, 0.0, ""},
        {Value(), false, 0, 0.0, ""},
        {Value(ValueMap{{"k", Value(1)}}), false, 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(Value, IntSaturatesInsteadOfWrapping) {
    // 2^40 has only zeros in its low 32 bits, so wrapping would give 0 here and not the limit.
    EXPECT_EQ(Value(int64_t{1} << 40).asInt(), INT32_MAX);
    EXPECT_EQ(Value(-1e30).asInt(), INT32_MIN);
    EXPECT_EQ(Value("99999999999").asInt(), INT32_MAX);
    EXPECT_EQ(Value(int64_t{1} << 40).asInt64(), int64_t{1} << 40);
}

TEST(Value, ContainersCopyDeeplyAndSurviveAssigningTheirOwnChild) {
    Value inner(ValueMap{{"name", Value("card")}});
    Value outer(ValueVector{inner, Value(3)});
    Value copy = outer;
    copy.asValueVector()[0].asValueMap()["name"] = Value("changed");
    EXPECT_EQ(outer.asValueVector()[0].asValueMap().at("name").asString(), "card");

    // The right-hand side lives inside the left-hand side: assignment must not free it first.
    outer = outer.asValueVector()[0];
    ASSERT_EQ(outer.getType(), Value::Type::MAP);
    EXPECT_EQ(outer.asValueMap().at("name").asString(), "card");
    Value moved = std::move(copy);
    // The moved-from child belongs to the vector being replaced, so its 3 must be taken out before
    // the vector is destroyed.
    moved = std::move(moved.asValueVector()[1]);
    EXPECT_EQ(moved.asInt(), 3);
}

TEST(Value, WrongKindGivesEmptyContainer) {
    const Value text("x");
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
}

namespace {
// A locale whose decimal point is a comma, as in German.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
} // namespace

TEST(Value, NumbersReadTheSameInEveryLocale) {
    // The locale owns the facet and deletes it with its last user. The previous global locale is
    // kept, because later tests in the process would otherwise run with the comma.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    struct Case {
        const char* text;
        double d;
    };
    // The longest valid number at the start counts and the rest is ignored: "1e" gives 1, and
    // "1,5" stops at the comma. With no digits at the start, as in "e5", the result is 0.
    const Case cases[] = {
        {"1e3", 1000.0},
        {"-0.5", -0.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"1.5x", 1.5},
        {"1,5", 1.0},
        {"e5", 0.0},
        {"-", 0.0},
        {"2.5E-1", 0.25},
        {"+7.25", 7.25},
        {"0.1", 0.1},
        {"123456789.123456789", 123456789.123456789},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Value(c.text).asDouble(), c.d);
    }
    EXPECT_EQ(Value("0.1").asDouble(), 0.1); // the nearest double, not merely close
    std::locale::global(before);
}
