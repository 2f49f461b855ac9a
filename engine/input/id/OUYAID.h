/*
 * Number table for a pad whose ids are small and close together, with a single exception far
 * outside that range.
 */
#pragma once

#include "engine/input/VzGamepadAnalogStick.h"

#include <cstdint>

namespace vudizi::input::id {

// Raw ids of the controls of one controller model; constants only.
struct OUYAID {
    static constexpr int32_t O = 6;
    static constexpr int32_t U = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t A = 7;
    static constexpr int32_t LB = 15;
    static constexpr int32_t RB = 16;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    // So far above the other ids that an array indexed by raw id must not be sized from the
    // largest constant here.
    static constexpr int32_t HOME = 16777234;
    static constexpr int32_t LEFT_TRIGGER = 4;
    static constexpr int32_t RIGHT_TRIGGER = 5;
    // The numbers run up, down, left, right from 17, which is not the order of these lines.
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr VzGamepadAnalogStick LEFT_ANALOG_STICK{
        0, 1, {.up = 23, .down = 24, .left = 25, .right = 26}};
    static constexpr VzGamepadAnalogStick RIGHT_ANALOG_STICK{
        2, 3, {.up = 27, .down = 28, .left = 29, .right = 30}};
};

} // namespace vudizi::input::id
