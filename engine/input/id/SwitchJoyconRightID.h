/*
 * Number table for a half controller with a single stick; most of its numbers also occur in
 * SwitchJoyconLeftID under other names, so an id needs its model.
 */
#pragma once

#include "engine/input/VzGamepadAnalogStick.h"

#include <cstdint>

namespace vudizi::input::id {

// Raw ids of the controls of one controller model; constants only.
struct SwitchJoyconRightID {
    static constexpr int32_t ZR = 5;
    static constexpr int32_t A = 6;
    static constexpr int32_t X = 7;
    static constexpr int32_t B = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t R = 10;
    static constexpr int32_t HOME = 11;
    static constexpr int32_t PLUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t SL = 15;
    static constexpr int32_t SR = 16;
    // The only stick here, yet declared as the left one, with the same axes and direction ids as
    // in SwitchJoyconLeftID.
    static constexpr VzGamepadAnalogStick LEFT_ANALOG_STICK{
        0, 1, {.up = 22, .down = 23, .left = 24, .right = 25}};
};

} // namespace vudizi::input::id
