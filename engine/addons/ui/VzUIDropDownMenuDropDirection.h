#pragma once

#include <optional>
#include <string_view>

namespace vudizi::addons::ui {

// Where a drop-down menu's list opens: below the header, above it, or below unless it would
// run past the bottom of the game.
enum class VzUIDropDownMenuDropDirection { Automatic, Down, Up };

[[nodiscard]] constexpr std::string_view toString(VzUIDropDownMenuDropDirection value) noexcept {
    switch (value) {
    case VzUIDropDownMenuDropDirection::Down: return "Down";
    case VzUIDropDownMenuDropDirection::Up: return "Up";
    case VzUIDropDownMenuDropDirection::Automatic: break;
    }
    return "Automatic";
}

// The exact word, as layouts write it; none for any other text.
[[nodiscard]] constexpr std::optional<VzUIDropDownMenuDropDirection>
dropDirectionFromString(std::string_view text) noexcept {
    if (text == "Automatic") return VzUIDropDownMenuDropDirection::Automatic;
    if (text == "Down") return VzUIDropDownMenuDropDirection::Down;
    if (text == "Up") return VzUIDropDownMenuDropDirection::Up;
    return std::nullopt;
}

} // namespace vudizi::addons::ui
