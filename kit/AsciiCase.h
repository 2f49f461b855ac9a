#pragma once

#include <string>
#include <string_view>

namespace vudizi {

// Lower-cases A-Z only and leaves every other byte, so UTF-8 text keeps its multi-byte sequences
// and the result never depends on the process locale (ids, file names and keys compare alike
// everywhere).
//   asciiLower("Gearwheel Carousel") == "gearwheel carousel"
//   asciiLower("ÉTÉ-Hard") == "ÉTÉ-hard"
[[nodiscard]] constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
[[nodiscard]] constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] inline std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLower(c);
    return out;
}

// Upper-cases a-z only, as asciiLower lower-cases A-Z.
[[nodiscard]] inline std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

} // namespace vudizi
