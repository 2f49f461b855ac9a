/*
 * Each update resolves the device id to one pad and hands its current reading to updateValues as
 * an x/y pair. Single-axis controls fill x and leave y at 0, sticks fill both, and the directional
 * pad is turned into -1, 0 or 1 per axis.
 */
#include "engine/input/actions/VzActionInputAnalogGamepad.h"

#include "engine/core/VzG.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"

namespace vudizi::input::actions {

void VzActionInputAnalogGamepad::update() {
    // ALL names no single pad to read, so the values are left as they are.
    if (deviceID == VzInputDeviceID::ALL) return;
    const auto& manager = VzG::gamepads;
    Ref<VzGamepad> pad;
    if (manager) {
        if (deviceID == VzInputDeviceID::FIRST_ACTIVE)
            pad = manager->getFirstActiveGamepad();
        else if (deviceID >= 0)
            pad = manager->getByID(deviceID);
    }
    // The values go to 0, so an axis does not keep its last reading once the pad is gone.
    if (!pad) {
        updateValues(0, 0);
        return;
    }
    switch (inputID) {
    case VzGamepadInputID::LEFT_TRIGGER:
    case VzGamepadInputID::RIGHT_TRIGGER:
    case VzGamepadInputID::POINTER_X:
    case VzGamepadInputID::POINTER_Y: updateValues(pad->getAxis(inputID), 0); break;
    case VzGamepadInputID::LEFT_ANALOG_STICK:
    case VzGamepadInputID::RIGHT_ANALOG_STICK:
        updateValues(pad->getXAxis(inputID), pad->getYAxis(inputID));
        break;
    case VzGamepadInputID::DPAD: {
        const auto held = [&](int32_t id) { return pad->checkStatus(id, VzInputState::PRESSED); };
        // Left wins over right, and up over down, when both are held. Up is -1, so up and right
        // together give (1, -1).
        const double dx = held(VzGamepadInputID::DPAD_LEFT) ? -1 : held(VzGamepadInputID::DPAD_RIGHT) ? 1 : 0;
        const double dy = held(VzGamepadInputID::DPAD_UP) ? -1 : held(VzGamepadInputID::DPAD_DOWN) ? 1 : 0;
        updateValues(dx, dy);
        break;
    }
    default: break;
    }
}

} // namespace vudizi::input::actions
