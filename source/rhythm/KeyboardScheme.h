/*
 * A small value type naming a keyboard layout, usable as a key in hashed containers because its
 * equality and its hash both ignore `first` unless the kind is Duo.
 */
#pragma once

#include <functional>

namespace game {

// Keyboard layouts; Duo carries whether it is the first player's half.
struct KeyboardScheme {
    enum class Kind { Solo, Duo, None, Custom };

    Kind kind = Kind::None;
    bool first = false;

    [[nodiscard]] static constexpr KeyboardScheme Solo() noexcept { return {Kind::Solo, false}; }
    [[nodiscard]] static constexpr KeyboardScheme Duo(bool first) noexcept { return {Kind::Duo, first}; }
    [[nodiscard]] static constexpr KeyboardScheme None() noexcept { return {Kind::None, false}; }
    [[nodiscard]] static constexpr KeyboardScheme Custom() noexcept { return {Kind::Custom, false}; }

    constexpr bool operator==(const KeyboardScheme& o) const noexcept {
        return kind == o.kind && (kind != Kind::Duo || first == o.first);
    }
};

} // namespace game

template <> struct std::hash<game::KeyboardScheme> {
    std::size_t operator()(const game::KeyboardScheme& s) const noexcept {
        // Doubling the kind frees the low bit for the Duo half: Solo gives 0, Duo 2 or 3, None 4
        // and Custom 6.
        return static_cast<std::size_t>(s.kind) * 2 + (s.kind == game::KeyboardScheme::Kind::Duo && s.first);
    }
};
