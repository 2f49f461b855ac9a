#pragma once

#include <cstdint>

namespace vudizi::input {

// Model-independent gamepad input ids (plain integers).
struct VzGamepadInputID {
    static constexpr int32_t ANY = -2;
    static constexpr int32_t NONE = -1;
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
    static constexpr int32_t POINTER_X = 28;
    static constexpr int32_t POINTER_Y = 29;
};

} // namespace vudizi::input
