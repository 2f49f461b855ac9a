/*
 * Each update reads the pad or pads and presses or releases an input object owned here; check then
 * compares that object's state with the trigger. Since check does not read the pad itself, update
 * has to run before it in a step.
 */
#include "engine/input/actions/VzActionInputDigitalGamepad.h"

#include "engine/core/VzG.h"
#include "engine/input/VzBaseGamepadList.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"
#include "kit/Numbers.h"

namespace vudizi::input::actions {

void VzActionInputDigitalGamepad::construct(int32_t inputID_, VzInputState trigger_, int32_t gamepadID) {
    VzActionInputDigital::construct(VzInputDevice::GAMEPAD, inputID_, trigger_, gamepadID);
    input = make<VzInput>(inputID_);
}

void VzActionInputDigitalGamepad::update() {
    const auto& manager = VzG::gamepads;
    if (deviceID == VzInputDeviceID::ALL) {
        // Under ALL one pad holding the button is enough, and the input is released only when none
        // does. Without a manager this is false, so the input is released as well.
        const bool down = manager && (manager->anyHasState(inputID, VzInputState::PRESSED) ||
                                      manager->anyHasState(inputID, VzInputState::JUST_PRESSED));
        down ? input->press() : input->release();
        return;
    }
    Ref<VzGamepad> pad;
    if (manager) {
        if (deviceID == VzInputDeviceID::FIRST_ACTIVE)
            pad = manager->getFirstActiveGamepad();
        else if (deviceID >= 0)
            pad = manager->getByID(deviceID);
    }
    if (!pad) {
        // A named pad that is absent keeps the last state it gave; only "first active" lets go.
        if (deviceID == VzInputDeviceID::FIRST_ACTIVE) input->release();
        return;
    }
    bool down;
    // ANY with a RELEASED trigger is judged by the pad's released list. The input goes up only
    // when that list exists and reports ANY; a missing list counts as down.
    if (inputID == VzGamepadInputID::ANY && trigger == VzInputState::RELEASED)
        down = !(pad->released && pad->released->get_ANY());
    else
        down = pad->checkStatus(inputID, VzInputState::PRESSED) ||
               pad->checkStatus(inputID, VzInputState::JUST_PRESSED);
    down ? input->press() : input->release();
}

bool VzActionInputDigitalGamepad::check(VzAction&) { return compareState(trigger, input->current); }

std::string VzActionInputDigitalGamepad::toString() const {
    // The member toString hides the free functions of that name inside this class, so the calls
    // for device and type need the actions:: prefix.
    return "VzActionInputDigitalGamepad{inputID:" + num::toText(inputID) +
           ",trigger:" + num::toText(static_cast<int32_t>(trigger)) + ",deviceID:" + num::toText(deviceID) +
           ",device:" + std::string(actions::toString(device)) +
           ",type:" + std::string(actions::toString(type)) + "}";
}

} // namespace vudizi::input::actions
