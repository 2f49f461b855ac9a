/*
 * Number table for a remote behind an adapter, with the REMOTE, NUNCHUK and CLASSIC prefixes
 * telling the attachments apart. The prefixes share numbers, so a raw id can be turned back into a
 * control only when the attachment is known: 10 is REMOTE_A, NUNCHUK_A and CLASSIC_B.
 */
#pragma once

#include "engine/input/VzGamepadAnalogStick.h"

#include <cstdint>

namespace vudizi::input::id {

// A remote through the adapter, by attachment. The classic controller's right stick presses the left
// stick's direction ids, as the adapter reports them.
struct MayflashWiiRemoteID {
    static constexpr int32_t REMOTE_ONE = 8;
    static constexpr int32_t REMOTE_TWO = 9;
    static constexpr int32_t REMOTE_A = 10;
    static constexpr int32_t REMOTE_B = 11;
    static constexpr int32_t REMOTE_MINUS = 12;
    static constexpr int32_t REMOTE_PLUS = 13;
    static constexpr int32_t REMOTE_HOME = 19;
    static constexpr int32_t NUNCHUK_Z = 14;
    static constexpr int32_t NUNCHUK_C = 15;
    static constexpr int32_t NUNCHUK_DPAD_UP = 4;
    static constexpr int32_t NUNCHUK_DPAD_DOWN = 5;
    static constexpr int32_t NUNCHUK_DPAD_LEFT = 6;
    static constexpr int32_t NUNCHUK_DPAD_RIGHT = 7;
    // From here to NUNCHUK_TWO each id equals that of the REMOTE button with the same name, so the
    // two groups must be changed together.
    static constexpr int32_t NUNCHUK_MINUS = 12;
    static constexpr int32_t NUNCHUK_PLUS = 13;
    static constexpr int32_t NUNCHUK_HOME = 19;
    static constexpr int32_t NUNCHUK_A = 10;
    static constexpr int32_t NUNCHUK_B = 11;
    static constexpr int32_t NUNCHUK_ONE = 8;
    static constexpr int32_t NUNCHUK_TWO = 9;
    static constexpr int32_t CLASSIC_Y = 8;
    static constexpr int32_t CLASSIC_X = 9;
    static constexpr int32_t CLASSIC_B = 10;
    static constexpr int32_t CLASSIC_A = 11;
    static constexpr int32_t CLASSIC_L = 12;
    static constexpr int32_t CLASSIC_R = 13;
    static constexpr int32_t CLASSIC_ZL = 14;
    static constexpr int32_t CLASSIC_ZR = 15;
    static constexpr int32_t CLASSIC_SELECT = 16;
    static constexpr int32_t CLASSIC_START = 17;
    static constexpr int32_t CLASSIC_HOME = 19;
    // Both names hold -1, so the value cannot tell ONE from TWO, and it matches no other id in
    // this table.
    static constexpr int32_t CLASSIC_ONE = -1;
    static constexpr int32_t CLASSIC_TWO = -1;
    static constexpr int32_t CLASSIC_DPAD_UP = 4;
    static constexpr int32_t CLASSIC_DPAD_DOWN = 5;
    static constexpr int32_t CLASSIC_DPAD_LEFT = 6;
    static constexpr int32_t CLASSIC_DPAD_RIGHT = 7;
    // The same numbers as the axes of RIGHT_ANALOG_STICK below.
    static constexpr int32_t NUNCHUK_POINTER_X = 2;
    static constexpr int32_t NUNCHUK_POINTER_Y = 3;
    // 4 and 5 are also the up and down ids of the NUNCHUK and CLASSIC d-pads, so these are not
    // unique numbers.
    static constexpr int32_t LEFT_TRIGGER_FAKE = 4;
    static constexpr int32_t RIGHT_TRIGGER_FAKE = 5;
    static constexpr int32_t REMOTE_DPAD_UP = 22;
    static constexpr int32_t REMOTE_DPAD_DOWN = 23;
    static constexpr int32_t REMOTE_DPAD_LEFT = 24;
    static constexpr int32_t REMOTE_DPAD_RIGHT = 25;
    // The d-pad described as a stick. Its direction ids repeat REMOTE_DPAD_UP to REMOTE_DPAD_RIGHT
    // and must follow any change there. Threshold and mode are set only here; the two sticks below
    // keep the defaults.
    static constexpr VzGamepadAnalogStick REMOTE_DPAD{0,
                                                      1,
                                                      {.up = 22,
                                                       .down = 23,
                                                       .left = 24,
                                                       .right = 25,
                                                       .threshold = 0.5,
                                                       .mode = VzAnalogToDigitalMode::ONLY_DIGITAL}};
    // Uses the same axes as REMOTE_DPAD, but its directions start at 26, just above the remote's
    // d-pad ids.
    static constexpr VzGamepadAnalogStick LEFT_ANALOG_STICK{
        0, 1, {.up = 26, .down = 27, .left = 28, .right = 29}};
    // Only the axes differ from the left stick. An id such as 28 means left on either one, so axes
    // 2 and 3 are what tell them apart.
    static constexpr VzGamepadAnalogStick RIGHT_ANALOG_STICK{
        2, 3, {.up = 26, .down = 27, .left = 28, .right = 29}};
};

} // namespace vudizi::input::id
