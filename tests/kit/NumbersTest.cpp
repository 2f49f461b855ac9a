/*
 * Pins down number conversions with tables of input and expected output: numbers to text, text to
 * numbers, doubles to 32-bit integers, and wrapping arithmetic. The parsers read the leading part
 * that forms a number and answer nullopt or NaN when there is none. Integers out of range wrap
 * modulo 2^32 and are not clamped.
 */
#include "kit/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vudizi::num;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(Numbers, DoubleTextForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2"},
        {0.1 + 0.2, "0.3"},
        {1e-5, "1e-05"},
        {1e15, "1e+15"},
        {1e14, "100000000000000"},
        {0.0001, "0.0001"},
        {-12.5, "-12.5"},
        {95.5, "95.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {-0.0, "-0"},
        {kInf, "inf"},
        {-kInf, "-inf"},
        {kNan, "nan"},
        {-kNan, "nan"},
        {123456789012345678.0, "1.23456789012346e+17"},
    };
    // Text keeps 15 significant digits, so 0.1 + 0.2 gives "0.3". An exponent appears at 1e15 and
    // for 1e-5, and a NaN prints without its sign.
    for (const auto& c : cases) EXPECT_EQ(toText(c.value), c.text) << c.text;
    // The smallest int32_t is spelled as a difference because the literal 2147483648 does not fit
    // in an int.
    EXPECT_EQ(toText(int32_t{-2147483647 - 1}), "-2147483648");
    EXPECT_EQ(toText(int32_t{42}), "42");
}

TEST(Numbers, ParseInt) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"42", 42},
        {"  -17", -17},
        {"+5", 5},
        {"12abc", 12},
        {"0x1F", 31},
        {"0XfF", 255},
        {"-0x10", -16},
        {"0x", 0},
        {"0xg", 0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {" \t\n7", 7},
        {"1e3", 1},
        {".5", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"4294967297", 1},
        {"0xFFFFFFFF", -1},
        {"- 5", std::nullopt},
    };
    // "4294967297" is 2^32 + 1 and wraps to 1. A bare "0x" still yields 0, but a lone sign yields
    // no value.
    for (const auto& c : cases) EXPECT_EQ(parseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numbers, ParseFloat) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},      {"  -2.25x", -2.25}, {"+3", 3},   {".5", 0.5},    {"5.", 5},
        {"1e3", 1000},     {"1e", 1},           {"1e+", 1},  {"2E-2", 0.02}, {"1e400", kInf},
        {"-1e400", -kInf}, {"1e-400", 0},       {"0x10", 0},
    };
    // A broken exponent is left unread, so "1e+" is 1. Hexadecimal is not read here: "0x10" stops
    // at the x with 0.
    for (const auto& c : cases) EXPECT_EQ(parseFloat(c.text), c.value) << '"' << c.text << '"';
    // NaN is unequal to itself, so these cases need isnan in place of a table row.
    for (const char* none : {"", "abc", ".", "-", "e5", "nan", "inf"})
        EXPECT_TRUE(std::isnan(parseFloat(none))) << '"' << none << '"';
}

TEST(Numbers, IntegerFloorCeilRound) {
    const struct {
        double value;
        int32_t floor, ceil, round, trunc;
    } cases[] = {
        {1.5, 1, 2, 2, 1},
        {-1.5, -2, -1, -1, -1},
        {2.5, 2, 3, 3, 2},
        {-0.4, -1, 0, 0, 0},
        {2147483647.0, 2147483647, 2147483647, 2147483647, 2147483647},
        {2147483648.0, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
        {4294967296.5, 0, 1, 1, 0},
        {-2147483649.0, 2147483647, 2147483647, 2147483647, 2147483647},
        {kNan, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1},
        {kInf, 0, 0, 0, 0},
        {-kInf, 0, 0, 0, 0},
        {1e300, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Rounding comes first and wrapping second: 4294967296.5 has the ceiling 2^32 + 1, which
        // wraps to 1. Halves round up, so -1.5 gives -1.
        EXPECT_EQ(floorInt(c.value), c.floor) << c.value;
        EXPECT_EQ(ceilInt(c.value), c.ceil) << c.value;
        EXPECT_EQ(roundInt(c.value), c.round) << c.value;
        EXPECT_EQ(truncInt(c.value), c.trunc) << c.value;
    }
}

TEST(Numbers, WrappingArithmetic) {
    EXPECT_EQ(wrapAdd(2147483647, 1), -2147483647 - 1);
    EXPECT_EQ(wrapSub(-2147483647 - 1, 1), 2147483647);
    EXPECT_EQ(wrapMul(65536, 65536), 0);
}
