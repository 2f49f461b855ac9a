/*
 * A digital input for one key; it takes no device id, so the base's default is used.
 */
#pragma once

#include "engine/input/actions/VzActionInputDigital.h"

namespace vudizi::input::actions {

class VzActionInputDigitalKeyboard : public VzActionInputDigital {
public:
    void construct(int32_t key, VzInputState trigger) {
        VzActionInputDigital::construct(VzInputDevice::KEYBOARD, key, trigger);
    }
    [[nodiscard]] bool check(VzAction& action) override;
};

} // namespace vudizi::input::actions
