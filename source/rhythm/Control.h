#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace game {

// The logical controls that keys and buttons are bound to.
enum class Control { UP, LEFT, RIGHT, DOWN, RESET, ACCEPT, BACK, PAUSE, CHEAT };

inline constexpr std::array<std::pair<Control, std::string_view>, 9> controlNames = {{
    {Control::UP, "UP"},
    {Control::LEFT, "LEFT"},
    {Control::RIGHT, "RIGHT"},
    {Control::DOWN, "DOWN"},
    {Control::RESET, "RESET"},
    {Control::ACCEPT, "ACCEPT"},
    {Control::BACK, "BACK"},
    {Control::PAUSE, "PAUSE"},
    {Control::CHEAT, "CHEAT"},
}};

// The control of that constructor name (exact case), if there is one.
[[nodiscard]] constexpr std::optional<Control> controlFromName(std::string_view name) noexcept {
    for (const auto& [control, text] : controlNames)
        if (text == name) return control;
    return std::nullopt;
}

} // namespace game
