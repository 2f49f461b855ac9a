/*
 * Number table for a pad whose buttons count from 0, with each stick described by two axis numbers
 * and four direction ids.
 */
#pragma once

#include "engine/input/VzGamepadAnalogStick.h"

#include <cstdint>

namespace vudizi::input::id {

// Raw ids of the controls of one controller model; constants only.
struct LogitechID {
    static constexpr int32_t ONE = 0;
    static constexpr int32_t TWO = 1;
    static constexpr int32_t THREE = 2;
    static constexpr int32_t FOUR = 3;
    static constexpr int32_t FIVE = 4;
    static constexpr int32_t SIX = 5;
    static constexpr int32_t SEVEN = 6;
    static constexpr int32_t EIGHT = 7;
    static constexpr int32_t NINE = 8;
    static constexpr int32_t TEN = 9;
    static constexpr int32_t LEFT_STICK_CLICK = 10;
    static constexpr int32_t RIGHT_STICK_CLICK = 11;
    static constexpr int32_t DPAD_UP = 16;
    static constexpr int32_t DPAD_DOWN = 17;
    static constexpr int32_t DPAD_LEFT = 18;
    static constexpr int32_t DPAD_RIGHT = 19;
    // The only negative number in this table, so it cannot coincide with a button id.
    static constexpr int32_t LOGITECH = -5;
    // Directions take 24 to 27 and the right stick 28 to 31, all above DPAD_RIGHT at 19, so a
    // direction never shares an id with a button.
    static constexpr VzGamepadAnalogStick LEFT_ANALOG_STICK{
        0, 1, {.up = 24, .down = 25, .left = 26, .right = 27}};
    static constexpr VzGamepadAnalogStick RIGHT_ANALOG_STICK{
        2, 3, {.up = 28, .down = 29, .left = 30, .right = 31}};
};

} // namespace vudizi::input::id
