/*
 * Lists the kinds of input source and spells each one as text, in a constant expression if needed.
 */
#pragma once

#include <string_view>

namespace vudizi::input::actions {

enum class VzInputDevice {
    UNKNOWN,
    MOUSE,
    MOUSE_WHEEL,
    KEYBOARD,
    GAMEPAD,
    STEAM_CONTROLLER,
    IVZINPUT_OBJECT,
    OTHER,
    ALL,
    NONE,
};

[[nodiscard]] constexpr std::string_view toString(VzInputDevice d) noexcept {
    switch (d) {
    case VzInputDevice::UNKNOWN: return "UNKNOWN";
    case VzInputDevice::MOUSE: return "MOUSE";
    case VzInputDevice::MOUSE_WHEEL: return "MOUSE_WHEEL";
    case VzInputDevice::KEYBOARD: return "KEYBOARD";
    case VzInputDevice::GAMEPAD: return "GAMEPAD";
    case VzInputDevice::STEAM_CONTROLLER: return "STEAM_CONTROLLER";
    case VzInputDevice::IVZINPUT_OBJECT: return "IVZINPUT_OBJECT";
    case VzInputDevice::OTHER: return "OTHER";
    case VzInputDevice::ALL: return "ALL";
    case VzInputDevice::NONE: return "NONE";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer. The
    // switch has no default, so compilers can warn when a new enumerator lacks a case.
    return "UNKNOWN";
}

} // namespace vudizi::input::actions
