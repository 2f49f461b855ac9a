/*
 * Each update turns a controller action's data into a press or release of steamInput, and check
 * compares that state with the trigger. While steamInput is null, update does nothing and check is
 * false.
 */
#include "engine/input/actions/VzActionInputDigitalSteam.h"

#include "engine/input/actions/VzSteamController.h"

namespace vudizi::input::actions {

bool VzActionInputDigitalSteam::getSteamControllerData(int32_t handle) const {
    const auto data = VzSteamController::getDigitalActionData(handle, inputID);
    // Missing data or an inactive action counts as released, even if its state is set.
    return data && data->bActive && data->bState;
}

void VzActionInputDigitalSteam::update() {
    if (!steamInput) return;
    const int32_t handle =
        deviceID == VzInputDeviceID::FIRST_ACTIVE ? VzSteamController::getFirstActiveHandle() : deviceID;
    getSteamControllerData(handle) ? steamInput->press() : steamInput->release();
}

bool VzActionInputDigitalSteam::check(VzAction&) {
    return steamInput && compareState(trigger, steamInput->current);
}

} // namespace vudizi::input::actions
