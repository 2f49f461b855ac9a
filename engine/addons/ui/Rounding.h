#pragma once

#include <string_view>

namespace vudizi::addons::ui {

// How a layout's positions and sizes are rounded.
enum class Rounding { Floor, Ceil, Round, None };

// "Rounding.Floor" ... "Rounding.None".
[[nodiscard]] constexpr std::string_view toString(Rounding value) noexcept {
    switch (value) {
    case Rounding::Floor: return "Rounding.Floor";
    case Rounding::Ceil: return "Rounding.Ceil";
    case Rounding::Round: return "Rounding.Round";
    case Rounding::None: break;
    }
    return "Rounding.None";
}

} // namespace vudizi::addons::ui
