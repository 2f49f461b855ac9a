#pragma once

#include <optional>
#include <string_view>

namespace vudizi::util {

enum class VzHorizontalAlign { LEFT, CENTER, RIGHT };

// The value of that exact name, or nothing.
[[nodiscard]] inline std::optional<VzHorizontalAlign> horizontalAlignFromName(std::string_view name) {
    if (name == "LEFT") return VzHorizontalAlign::LEFT;
    if (name == "CENTER") return VzHorizontalAlign::CENTER;
    if (name == "RIGHT") return VzHorizontalAlign::RIGHT;
    return std::nullopt;
}

} // namespace vudizi::util
