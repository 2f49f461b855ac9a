/*
 * Converts between numbers and text and narrows doubles to int32_t. Both parsers skip white space,
 * take an optional sign and stop at the first character that does not fit, ignoring the rest; they
 * differ in how they report that no number was found. The floor, ceil, round and trunc variants
 * first pick a whole number, then share toInt32 for the range rules.
 */
#include "kit/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vudizi::num {

namespace {

// Plain comparisons do not depend on the locale and accept negative char values, for which
// std::isspace is undefined.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string toText(double value) {
    // Handled before snprintf, which may write a NaN with a sign.
    if (std::isnan(value)) return "nan";
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.15g", value);
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string toText(int32_t value) { return std::to_string(value); }

std::optional<int32_t> parseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    bool any = false;
    // The prefix counts only with a hex digit after it; otherwise "0xg" is read as decimal and
    // gives 0.
    const bool hex = i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
                     hexDigit(text[i + 2]) >= 0;
    if (hex) {
        for (i += 2; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
            value = value * 16u + static_cast<uint32_t>(hexDigit(text[i]));
            any = true;
        }
    } else {
        for (; i < text.size() && isDigit(text[i]); ++i) {
            // Unsigned arithmetic makes the wrap well defined: "4294967295" ends as -1.
            value = value * 10u + static_cast<uint32_t>(text[i] - '0');
            any = true;
        }
    }
    if (!any) return std::nullopt;
    // Negated while still unsigned, so "-2147483648" needs no positive int32_t that does not
    // exist.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

double parseFloat(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    // Digits on either side of the point are enough: "5." and ".5" are numbers, "." is not.
    bool mantissa = i > digitsStart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        mantissa = mantissa || i > fracStart;
    }
    if (!mantissa) return std::numeric_limits<double>::quiet_NaN();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t expStart = j;
        while (j < text.size() && isDigit(text[j])) ++j;
        // The exponent is taken only if it has digits, so "1e+" reads as 1.
        if (j > expStart) i = j;
    }
    // from_chars takes no leading '+' and no lone '.' forms like "5." in every version: normalise.
    std::string number(text.substr(start, i - start));
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    double value = 0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow keeps its sign as an infinity; underflow becomes a signed zero.
        const bool neg = !number.empty() && number[0] == '-';
        const std::size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string::npos && number.find('-', e) != std::string::npos;
        if (tiny) return neg ? -0.0 : 0.0;
        return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return value;
}

int32_t toInt32(double value) {
    if (std::isnan(value)) return std::numeric_limits<int32_t>::min();
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Casting a double outside int64_t's range is undefined, so it is caught here, infinities
    // included. Inside it the low 32 bits remain: 4294967301.0 (2^32 + 5) gives 5. Excluding -2^63
    // changes nothing, as its low bits are zero.
    if (!(value > -limit && value < limit)) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

int32_t floorInt(double value) { return toInt32(std::floor(value)); }
int32_t ceilInt(double value) { return toInt32(std::ceil(value)); }
// Halves go up, not away from zero: 2.5 gives 3, -2.5 gives -2.
int32_t roundInt(double value) { return toInt32(std::floor(value + 0.5)); }
int32_t truncInt(double value) { return toInt32(std::trunc(value)); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace vudizi::num
