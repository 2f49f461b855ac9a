#pragma once

#include <string>
#include <string_view>

namespace vudizi {

// Lower-cases A-Z only and leaves every other byte, so UTF-8 text keeps its multi-byte sequences
// and the result never depends on the process locale (ids, file names and keys compare alike
// everywhere).
//   asciiLower("Gearwheel Carousel") == "gearwheel carousel"
//   asciiLower("ÉTÉ-Hard") == "ÉTÉ-hard"
[[nodiscard]] inline std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace vudizi
