/*
 * A digital input for a button on one gamepad, or on all of them, that keeps its own pressed state
 * between update and check.
 */
#pragma once

#include "engine/input/VzInput.h"
#include "engine/input/actions/VzActionInputDigital.h"

#include <string>

namespace vudizi::input::actions {

class VzActionInputDigitalGamepad : public VzActionInputDigital {
public:
    // Made in construct; update and check use it without a null test.
    Ref<VzInput> input;

    void construct(int32_t inputID, VzInputState trigger, int32_t gamepadID = VzInputDeviceID::FIRST_ACTIVE);
    void update() override;
    [[nodiscard]] bool check(VzAction& action) override;
    [[nodiscard]] std::string toString() const override;
};

} // namespace vudizi::input::actions
