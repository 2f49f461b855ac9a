/*
 * Answers whether a named control of a pad is in one particular state. Each getter passes its
 * fixed input id to the private is(), which has the pad translate it to a raw id and test that
 * against the list's status. Nothing is cached here, so a getter asks the pad again at each call.
 */
#pragma once

#include "engine/input/VzBaseGamepadList.h"
#include "engine/input/VzGamepadInputID.h"

#include <cstdint>

namespace vudizi::input::lists {

// One property per input id: whether the pad's button carrying it is in the list's state.
class VzGamepadButtonList : public VzBaseGamepadList {
public:
    using VzBaseGamepadList::VzBaseGamepadList;

    // The letters are input ids, not raw numbers. A is 6 in XInputID but 7 in OUYAID, which is why
    // is() translates before it tests.
    [[nodiscard]] bool get_A() const { return is(VzGamepadInputID::A); }
    [[nodiscard]] bool get_B() const { return is(VzGamepadInputID::B); }
    [[nodiscard]] bool get_X() const { return is(VzGamepadInputID::X); }
    [[nodiscard]] bool get_Y() const { return is(VzGamepadInputID::Y); }
    [[nodiscard]] bool get_LEFT_SHOULDER() const { return is(VzGamepadInputID::LEFT_SHOULDER); }
    [[nodiscard]] bool get_RIGHT_SHOULDER() const { return is(VzGamepadInputID::RIGHT_SHOULDER); }
    [[nodiscard]] bool get_BACK() const { return is(VzGamepadInputID::BACK); }
    [[nodiscard]] bool get_START() const { return is(VzGamepadInputID::START); }
    [[nodiscard]] bool get_LEFT_STICK_CLICK() const { return is(VzGamepadInputID::LEFT_STICK_CLICK); }
    [[nodiscard]] bool get_RIGHT_STICK_CLICK() const { return is(VzGamepadInputID::RIGHT_STICK_CLICK); }
    // Some id tables give such a button -1, as XInputID does for GUIDE.
    [[nodiscard]] bool get_GUIDE() const { return is(VzGamepadInputID::GUIDE); }
    [[nodiscard]] bool get_DPAD_UP() const { return is(VzGamepadInputID::DPAD_UP); }
    [[nodiscard]] bool get_DPAD_DOWN() const { return is(VzGamepadInputID::DPAD_DOWN); }
    [[nodiscard]] bool get_DPAD_LEFT() const { return is(VzGamepadInputID::DPAD_LEFT); }
    [[nodiscard]] bool get_DPAD_RIGHT() const { return is(VzGamepadInputID::DPAD_RIGHT); }
    // The trigger buttons have input ids of their own, apart from LEFT_TRIGGER and RIGHT_TRIGGER
    // below, so the two pairs are separate questions to the pad.
    [[nodiscard]] bool get_LEFT_TRIGGER_BUTTON() const { return is(VzGamepadInputID::LEFT_TRIGGER_BUTTON); }
    [[nodiscard]] bool get_RIGHT_TRIGGER_BUTTON() const { return is(VzGamepadInputID::RIGHT_TRIGGER_BUTTON); }
    // VzGamepadAnalogValueList reads this same id as a number; here it is tested as a button.
    [[nodiscard]] bool get_LEFT_TRIGGER() const { return is(VzGamepadInputID::LEFT_TRIGGER); }
    [[nodiscard]] bool get_RIGHT_TRIGGER() const { return is(VzGamepadInputID::RIGHT_TRIGGER); }
    // Sends the whole stick's id down the ordinary button path. To test X and Y apart, or together
    // with the rule about the resting axis, use VzGamepadAnalogStateList.
    [[nodiscard]] bool get_LEFT_ANALOG_STICK() const { return is(VzGamepadInputID::LEFT_ANALOG_STICK); }
    [[nodiscard]] bool get_RIGHT_ANALOG_STICK() const { return is(VzGamepadInputID::RIGHT_ANALOG_STICK); }
    [[nodiscard]] bool get_DPAD() const { return is(VzGamepadInputID::DPAD); }
    [[nodiscard]] bool get_TILT_PITCH() const { return is(VzGamepadInputID::TILT_PITCH); }
    [[nodiscard]] bool get_TILT_ROLL() const { return is(VzGamepadInputID::TILT_ROLL); }
    // The pointer ids too are read as numbers by VzGamepadAnalogValueList.
    [[nodiscard]] bool get_POINTER_X() const { return is(VzGamepadInputID::POINTER_X); }
    [[nodiscard]] bool get_POINTER_Y() const { return is(VzGamepadInputID::POINTER_Y); }
    [[nodiscard]] bool get_EXTRA_0() const { return is(VzGamepadInputID::EXTRA_0); }
    [[nodiscard]] bool get_EXTRA_1() const { return is(VzGamepadInputID::EXTRA_1); }
    [[nodiscard]] bool get_EXTRA_2() const { return is(VzGamepadInputID::EXTRA_2); }
    [[nodiscard]] bool get_EXTRA_3() const { return is(VzGamepadInputID::EXTRA_3); }
    // The id tables give each stick direction a number of its own, such as .up = 21 in
    // XInputID::LEFT_ANALOG_STICK, so a tilt can be tested like a press.
    [[nodiscard]] bool get_LEFT_STICK_DIGITAL_UP() const {
        return is(VzGamepadInputID::LEFT_STICK_DIGITAL_UP);
    }
    [[nodiscard]] bool get_LEFT_STICK_DIGITAL_RIGHT() const {
        return is(VzGamepadInputID::LEFT_STICK_DIGITAL_RIGHT);
    }
    [[nodiscard]] bool get_LEFT_STICK_DIGITAL_DOWN() const {
        return is(VzGamepadInputID::LEFT_STICK_DIGITAL_DOWN);
    }
    [[nodiscard]] bool get_LEFT_STICK_DIGITAL_LEFT() const {
        return is(VzGamepadInputID::LEFT_STICK_DIGITAL_LEFT);
    }
    [[nodiscard]] bool get_RIGHT_STICK_DIGITAL_UP() const {
        return is(VzGamepadInputID::RIGHT_STICK_DIGITAL_UP);
    }
    [[nodiscard]] bool get_RIGHT_STICK_DIGITAL_RIGHT() const {
        return is(VzGamepadInputID::RIGHT_STICK_DIGITAL_RIGHT);
    }
    [[nodiscard]] bool get_RIGHT_STICK_DIGITAL_DOWN() const {
        return is(VzGamepadInputID::RIGHT_STICK_DIGITAL_DOWN);
    }
    [[nodiscard]] bool get_RIGHT_STICK_DIGITAL_LEFT() const {
        return is(VzGamepadInputID::RIGHT_STICK_DIGITAL_LEFT);
    }

private:
    // The one route for all the getters, so a new control needs only a getter passing its input
    // id. Callers outside cannot pass an id of their own.
    [[nodiscard]] bool is(int32_t inputID) const;
};

} // namespace vudizi::input::lists
