/*
 * Number table for a remote, grouped by the REMOTE, NUNCHUK and CLASSIC prefixes. Buttons start at
 * 9 in each group, and stick and tilt entries hold axis numbers instead, so a value has to be read
 * with both its attachment and its kind in mind.
 */
#pragma once

#include "engine/input/VzGamepadAnalogStick.h"

#include <cstdint>

namespace vudizi::input::id {

// A remote's controls by attachment: the extensions reuse the same indexes, so a number means something only
// together with the attachment.
struct WiiRemoteID {
    static constexpr int32_t REMOTE_ONE = 9;
    static constexpr int32_t REMOTE_TWO = 10;
    static constexpr int32_t REMOTE_A = 11;
    static constexpr int32_t REMOTE_B = 12;
    static constexpr int32_t REMOTE_PLUS = 13;
    static constexpr int32_t REMOTE_MINUS = 14;
    static constexpr int32_t REMOTE_HOME = 15;
    // Names shared with the REMOTE group do not share numbers here: A is 11 on the bare remote but
    // 9 with this attachment, where 11 is C. Pick the group before comparing ids.
    static constexpr int32_t NUNCHUK_A = 9;
    static constexpr int32_t NUNCHUK_B = 10;
    static constexpr int32_t NUNCHUK_C = 11;
    static constexpr int32_t NUNCHUK_Z = 12;
    static constexpr int32_t NUNCHUK_ONE = 13;
    static constexpr int32_t NUNCHUK_TWO = 14;
    static constexpr int32_t NUNCHUK_PLUS = 15;
    static constexpr int32_t NUNCHUK_MINUS = 16;
    static constexpr int32_t NUNCHUK_HOME = 17;
    static constexpr int32_t NUNCHUK_DPAD_UP = 5;
    static constexpr int32_t NUNCHUK_DPAD_DOWN = 6;
    static constexpr int32_t NUNCHUK_DPAD_LEFT = 7;
    static constexpr int32_t NUNCHUK_DPAD_RIGHT = 8;
    // The buttons fill 9 to 21 without a gap, so this group reaches higher than the other two,
    // whose buttons end at 15 and 17.
    static constexpr int32_t CLASSIC_A = 9;
    static constexpr int32_t CLASSIC_B = 10;
    static constexpr int32_t CLASSIC_Y = 11;
    static constexpr int32_t CLASSIC_X = 12;
    static constexpr int32_t CLASSIC_L = 13;
    static constexpr int32_t CLASSIC_R = 14;
    static constexpr int32_t CLASSIC_ZL = 15;
    static constexpr int32_t CLASSIC_ZR = 16;
    static constexpr int32_t CLASSIC_START = 17;
    static constexpr int32_t CLASSIC_SELECT = 18;
    static constexpr int32_t CLASSIC_HOME = 19;
    static constexpr int32_t CLASSIC_ONE = 20;
    static constexpr int32_t CLASSIC_TWO = 21;
    // The same four numbers as the NUNCHUK d-pad, unlike the remote's own d-pad at 22 to 25.
    static constexpr int32_t CLASSIC_DPAD_UP = 5;
    static constexpr int32_t CLASSIC_DPAD_DOWN = 6;
    static constexpr int32_t CLASSIC_DPAD_LEFT = 7;
    static constexpr int32_t CLASSIC_DPAD_RIGHT = 8;
    // Pitch is 2 and roll is 3 for the remote, while the NUNCHUK pair below has them swapped.
    // Reading one with the other's constants would exchange the two tilts.
    static constexpr int32_t REMOTE_TILT_PITCH = 2;
    static constexpr int32_t REMOTE_TILT_ROLL = 3;
    static constexpr int32_t NUNCHUK_TILT_PITCH = 3;
    static constexpr int32_t NUNCHUK_TILT_ROLL = 2;
    static constexpr int32_t REMOTE_NULL_AXIS = 4;
    static constexpr int32_t NUNCHUK_NULL_AXIS = 4;
    // 4 is also the value of both NULL_AXIS constants, and 5 is also the up id of the NUNCHUK and
    // CLASSIC d-pads.
    static constexpr int32_t LEFT_TRIGGER_FAKE = 4;
    static constexpr int32_t RIGHT_TRIGGER_FAKE = 5;
    static constexpr int32_t REMOTE_DPAD_UP = 22;
    static constexpr int32_t REMOTE_DPAD_DOWN = 23;
    static constexpr int32_t REMOTE_DPAD_LEFT = 24;
    static constexpr int32_t REMOTE_DPAD_RIGHT = 25;
    // 26 and 27 fill the gap between the remote's d-pad ids and the left stick's directions, which
    // start at 28.
    static constexpr int32_t REMOTE_DPAD_X = 26;
    static constexpr int32_t REMOTE_DPAD_Y = 27;
    // The remote's d-pad described as a stick. The direction ids repeat the REMOTE_DPAD constants
    // above, so both places must change together. Threshold and mode are given only here and stay
    // at their defaults for the sticks below.
    static constexpr VzGamepadAnalogStick REMOTE_DPAD{0,
                                                      1,
                                                      {.up = 22,
                                                       .down = 23,
                                                       .left = 24,
                                                       .right = 25,
                                                       .threshold = 0.5,
                                                       .mode = VzAnalogToDigitalMode::ONLY_DIGITAL}};
    // Shares axes 0 and 1 with REMOTE_DPAD, but not its direction ids.
    static constexpr VzGamepadAnalogStick LEFT_ANALOG_STICK{
        0, 1, {.up = 28, .down = 29, .left = 30, .right = 31}};
    // Has its own directions, 32 to 35, so a direction id alone shows which stick moved.
    static constexpr VzGamepadAnalogStick RIGHT_ANALOG_STICK{
        2, 3, {.up = 32, .down = 33, .left = 34, .right = 35}};
};

} // namespace vudizi::input::id
