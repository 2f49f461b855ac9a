/*
 * Defines the numbers by which game code names an input without knowing the controller model. A
 * pad's mapping turns them into raw ids before a button or axis is read. Raw ids also start at 0,
 * so an input id passed to a raw query compiles but reads some other control.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vudizi::input {

// Model-independent gamepad input ids. The numbers are fixed: mapping tables, action inputs and
// stored bindings use them. 22 to 25 are never produced.
struct VzGamepadInputID {
    // Matches when at least one button has the state asked for.
    static constexpr int32_t ANY = -2;
    // Has two roles: in a query it asks that no button has the state, and as a result it means
    // that nothing was found.
    static constexpr int32_t NONE = -1;
    // 0 is a real input, so test for a missing id against NONE and not against 0.
    static constexpr int32_t A = 0;
    static constexpr int32_t B = 1;
    static constexpr int32_t X = 2;
    static constexpr int32_t Y = 3;
    static constexpr int32_t LEFT_SHOULDER = 4;
    static constexpr int32_t RIGHT_SHOULDER = 5;
    static constexpr int32_t BACK = 6;
    static constexpr int32_t START = 7;
    static constexpr int32_t LEFT_STICK_CLICK = 8;
    static constexpr int32_t RIGHT_STICK_CLICK = 9;
    static constexpr int32_t GUIDE = 10;
    static constexpr int32_t DPAD_UP = 11;
    static constexpr int32_t DPAD_DOWN = 12;
    static constexpr int32_t DPAD_LEFT = 13;
    static constexpr int32_t DPAD_RIGHT = 14;
    static constexpr int32_t LEFT_TRIGGER_BUTTON = 15;
    static constexpr int32_t RIGHT_TRIGGER_BUTTON = 16;
    static constexpr int32_t LEFT_TRIGGER = 17;
    static constexpr int32_t RIGHT_TRIGGER = 18;
    static constexpr int32_t LEFT_ANALOG_STICK = 19;
    static constexpr int32_t RIGHT_ANALOG_STICK = 20;
    static constexpr int32_t DPAD = 21;
    static constexpr int32_t TILT_PITCH = 26;
    static constexpr int32_t TILT_ROLL = 27;
    static constexpr int32_t POINTER_X = 28;
    static constexpr int32_t POINTER_Y = 29;
    static constexpr int32_t EXTRA_0 = 30;
    static constexpr int32_t EXTRA_1 = 31;
    static constexpr int32_t EXTRA_2 = 32;
    static constexpr int32_t EXTRA_3 = 33;
    // The order here is up, right, down, left, while the DPAD ids run up, down, left, right. A
    // fixed offset does not convert one to the other: 34 + 1 is right, but 11 + 1 is down.
    static constexpr int32_t LEFT_STICK_DIGITAL_UP = 34;
    static constexpr int32_t LEFT_STICK_DIGITAL_RIGHT = 35;
    static constexpr int32_t LEFT_STICK_DIGITAL_DOWN = 36;
    static constexpr int32_t LEFT_STICK_DIGITAL_LEFT = 37;
    static constexpr int32_t RIGHT_STICK_DIGITAL_UP = 38;
    static constexpr int32_t RIGHT_STICK_DIGITAL_RIGHT = 39;
    static constexpr int32_t RIGHT_STICK_DIGITAL_DOWN = 40;
    static constexpr int32_t RIGHT_STICK_DIGITAL_LEFT = 41;

    // Case does not matter; an unknown name, NONE among them, gives -1.
    [[nodiscard]] static int32_t fromString(std::string_view name);
    // No name for -1 and for numbers without one.
    [[nodiscard]] static std::optional<std::string> toString(int32_t id);
};

} // namespace vudizi::input
