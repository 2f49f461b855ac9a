#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vudizi::addons::ui {

// Which pad the focus cursor reads: none, the first with any input, the last to connect, or
// the one at a position of the pad manager's list of active pads.
struct GamepadAutoConnectPreference {
    enum class Kind { Never, FirstActive, LastActive, GamepadID };

    Kind kind = Kind::FirstActive;
    int32_t id = 0;

    static constexpr GamepadAutoConnectPreference Never() { return {Kind::Never, 0}; }
    static constexpr GamepadAutoConnectPreference FirstActive() { return {Kind::FirstActive, 0}; }
    static constexpr GamepadAutoConnectPreference LastActive() { return {Kind::LastActive, 0}; }
    static constexpr GamepadAutoConnectPreference GamepadID(int32_t id) { return {Kind::GamepadID, id}; }

    friend bool operator==(const GamepadAutoConnectPreference&,
                           const GamepadAutoConnectPreference&) = default;
};

} // namespace vudizi::addons::ui

template <> struct std::hash<vudizi::addons::ui::GamepadAutoConnectPreference> {
    std::size_t operator()(const vudizi::addons::ui::GamepadAutoConnectPreference& p) const noexcept {
        return static_cast<std::size_t>(p.kind) * 31u + static_cast<std::size_t>(p.id);
    }
};
