/*
 * Number table for a full pad with two sticks and a d-pad, its ids running from 4 to 29 without a
 * gap.
 */
#pragma once

#include "engine/input/VzGamepadAnalogStick.h"

#include <cstdint>

namespace vudizi::input::id {

// Raw ids of the controls of one controller model; constants only.
struct SwitchProID {
    static constexpr int32_t ZL = 4;
    static constexpr int32_t ZR = 5;
    // The letters sit the other way round from XInputID: 6 is B here but A there, and 8 is Y here
    // but X there. Code must not carry a raw id from one table to the other.
    static constexpr int32_t B = 6;
    static constexpr int32_t A = 7;
    static constexpr int32_t Y = 8;
    static constexpr int32_t X = 9;
    static constexpr int32_t MINUS = 10;
    static constexpr int32_t HOME = 11;
    static constexpr int32_t PLUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t L = 15;
    static constexpr int32_t R = 16;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static constexpr int32_t CAPTURE = 21;
    // Directions follow on from CAPTURE at 21: 22 to 25 for this stick, 26 to 29 for the right
    // one.
    static constexpr VzGamepadAnalogStick LEFT_ANALOG_STICK{
        0, 1, {.up = 22, .down = 23, .left = 24, .right = 25}};
    static constexpr VzGamepadAnalogStick RIGHT_ANALOG_STICK{
        2, 3, {.up = 26, .down = 27, .left = 28, .right = 29}};
};

} // namespace vudizi::input::id
