#pragma once

#include "engine/input/VzInput.h"
#include "engine/input/actions/VzActionInputDigital.h"

namespace vudizi::input::actions {

class VzActionInputDigitalSteam : public VzActionInputDigital {
public:
    // Nothing creates it while no controller service is bound; absent, the input never fires.
    Ref<VzInput> steamInput;

    void construct(int32_t actionHandle, VzInputState trigger,
                   int32_t deviceHandle = VzInputDeviceID::FIRST_ACTIVE) {
        VzActionInputDigital::construct(VzInputDevice::STEAM_CONTROLLER, actionHandle, trigger, deviceHandle);
    }
    void update() override;
    [[nodiscard]] bool check(VzAction& action) override;
    [[nodiscard]] bool getSteamControllerData(int32_t handle) const;
};

} // namespace vudizi::input::actions
