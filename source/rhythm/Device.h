/*
 * Identifies an input device as a small value that can be compared and used as a hash key.
 */
#pragma once

#include <cstdint>
#include <functional>

namespace game {

// The keyboard, or one gamepad by its id.
struct Device {
    enum class Kind { Keys, Gamepad };

    Kind kind = Kind::Keys;
    int32_t id = 0;

    [[nodiscard]] static constexpr Device Keys() noexcept { return {Kind::Keys, 0}; }
    [[nodiscard]] static constexpr Device Gamepad(int32_t id) noexcept { return {Kind::Gamepad, id}; }

    constexpr bool operator==(const Device& o) const noexcept {
        // The id counts for gamepads only.
        return kind == o.kind && (kind == Kind::Keys || id == o.id);
    }
};

} // namespace game

template <> struct std::hash<game::Device> {
    std::size_t operator()(const game::Device& d) const noexcept {
        // Ignores the id of Keys, as operator== does. A gamepad's hash is odd, so it differs from
        // the keyboard's 0.
        return d.kind == game::Device::Kind::Keys ? 0 : std::hash<int32_t>()(d.id) * 2 + 1;
    }
};
