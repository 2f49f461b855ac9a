/*
 * Names the border styles a text can have and gives each a printable, qualified name.
 */
#pragma once

#include <string>

namespace vudizi::text {

enum class VzTextBorderStyle { NONE, SHADOW, OUTLINE, OUTLINE_FAST };

[[nodiscard]] inline std::string toString(VzTextBorderStyle style) {
    switch (style) {
    case VzTextBorderStyle::NONE: return "VzTextBorderStyle.NONE";
    case VzTextBorderStyle::SHADOW: return "VzTextBorderStyle.SHADOW";
    case VzTextBorderStyle::OUTLINE: return "VzTextBorderStyle.OUTLINE";
    case VzTextBorderStyle::OUTLINE_FAST: return "VzTextBorderStyle.OUTLINE_FAST";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "VzTextBorderStyle.NONE";
}

} // namespace vudizi::text
