/*
 * Number table for a pad with two sticks, a d-pad and triggers, its buttons and directions lying
 * between 6 and 28.
 */
#pragma once

#include "engine/input/VzGamepadAnalogStick.h"

#include <cstdint>

namespace vudizi::input::id {

// Raw ids of the controls of one controller model; constants only.
struct XInputID {
    static constexpr int32_t A = 6;
    static constexpr int32_t B = 7;
    static constexpr int32_t X = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t BACK = 10;
    // The only negative id in this table; 11, the number between BACK and START, belongs to no
    // control here.
    static constexpr int32_t GUIDE = -1;
    static constexpr int32_t START = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t LB = 15;
    static constexpr int32_t RB = 16;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static constexpr int32_t LEFT_TRIGGER = 4;
    static constexpr int32_t RIGHT_TRIGGER = 5;
    // Directions begin right after DPAD_RIGHT at 20: 21 to 24 for this stick, then 25 to 28 for
    // the right one.
    static constexpr VzGamepadAnalogStick LEFT_ANALOG_STICK{
        0, 1, {.up = 21, .down = 22, .left = 23, .right = 24}};
    static constexpr VzGamepadAnalogStick RIGHT_ANALOG_STICK{
        2, 3, {.up = 25, .down = 26, .left = 27, .right = 28}};
};

} // namespace vudizi::input::id
