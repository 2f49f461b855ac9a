#pragma once

#include <optional>
#include <string_view>

namespace vudizi::util {

enum class VzVerticalAlign { TOP, CENTER, BOTTOM };

// The value of that exact name, or nothing.
[[nodiscard]] inline std::optional<VzVerticalAlign> verticalAlignFromName(std::string_view name) {
    if (name == "TOP") return VzVerticalAlign::TOP;
    if (name == "CENTER") return VzVerticalAlign::CENTER;
    if (name == "BOTTOM") return VzVerticalAlign::BOTTOM;
    return std::nullopt;
}

} // namespace vudizi::util
