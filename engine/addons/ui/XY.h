#pragma once

#include <string_view>

namespace vudizi::addons::ui {

// An axis, as the kit's stick input and focus cursor choose one.
enum class XY { X, Y };

// "XY.X", "XY.Y".
[[nodiscard]] constexpr std::string_view toString(XY value) noexcept {
    return value == XY::X ? "XY.X" : "XY.Y";
}

} // namespace vudizi::addons::ui
