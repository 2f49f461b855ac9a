#pragma once

#include <optional>
#include <string_view>

namespace vudizi::util {

enum class VzAxes { X, Y, XY };

// The value of that exact name, or nothing.
[[nodiscard]] inline std::optional<VzAxes> axesFromName(std::string_view name) {
    if (name == "X") return VzAxes::X;
    if (name == "Y") return VzAxes::Y;
    if (name == "XY") return VzAxes::XY;
    return std::nullopt;
}

} // namespace vudizi::util
