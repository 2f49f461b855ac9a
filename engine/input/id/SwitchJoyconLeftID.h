/*
 * Number table for a half controller with a single stick, whose four direction buttons are plain
 * UP, DOWN, LEFT and RIGHT rather than DPAD names.
 */
#pragma once

#include "engine/input/VzGamepadAnalogStick.h"

#include <cstdint>

namespace vudizi::input::id {

// Raw ids of the controls of one controller model; constants only.
struct SwitchJoyconLeftID {
    static constexpr int32_t ZL = 4;
    static constexpr int32_t DOWN = 6;
    static constexpr int32_t RIGHT = 7;
    static constexpr int32_t LEFT = 8;
    static constexpr int32_t UP = 9;
    static constexpr int32_t L = 10;
    static constexpr int32_t MINUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t SL = 15;
    static constexpr int32_t SR = 16;
    static constexpr int32_t CAPTURE = 21;
    // Directions begin at 22, right after CAPTURE at 21, the highest button id, so the two ranges
    // do not overlap.
    static constexpr VzGamepadAnalogStick LEFT_ANALOG_STICK{
        0, 1, {.up = 22, .down = 23, .left = 24, .right = 25}};
};

} // namespace vudizi::input::id
