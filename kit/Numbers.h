#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The one place where numbers become text and text becomes numbers, and where doubles become
// 32-bit integers. Every conversion in the engine and the game goes through these.
namespace vudizi::num {

// No bound: the start of a running minimum, or a size that any limit wins over.
inline constexpr double INF = std::numeric_limits<double>::infinity();

// "%.15g": 2.0 -> "2", 0.1 + 0.2 -> "0.3", 1e-5 -> "1e-05", 1e15 -> "1e+15"; NaN -> "nan".
[[nodiscard]] std::string toText(double value);
[[nodiscard]] std::string toText(int32_t value);

// Decimal with leading white space and a sign, or hexadecimal after "0x"/"0X"; reads up to the
// first character that does not belong. Digits beyond 32 bits wrap. No value when none is there.
[[nodiscard]] std::optional<int32_t> parseInt(std::string_view text);
// Decimal with optional fraction and exponent after leading white space; NaN when none is there.
[[nodiscard]] double parseFloat(std::string_view text);

// A double result converted to int32: beyond the range the low 32 bits of its 64-bit conversion
// are kept (0 when even that overflows, as x86 does), NaN gives -2147483648.
[[nodiscard]] int32_t toInt32(double value);
[[nodiscard]] int32_t floorInt(double value);
[[nodiscard]] int32_t ceilInt(double value);
// floor(value + 0.5)
[[nodiscard]] int32_t roundInt(double value);
// Truncation toward zero: the integer part of a double.
[[nodiscard]] int32_t truncInt(double value);

// The value of one hexadecimal digit (0-9, a-f, A-F); -1 for any other character.
[[nodiscard]] int hexDigit(char c);

// Integer arithmetic that wraps around like the 32-bit integers of the model.
[[nodiscard]] constexpr int32_t wrapAdd(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
[[nodiscard]] constexpr int32_t wrapSub(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
[[nodiscard]] constexpr int32_t wrapMul(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

} // namespace vudizi::num
