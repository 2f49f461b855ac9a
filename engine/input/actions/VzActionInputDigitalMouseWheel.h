/*
 * A digital input for one wheel direction, kept in sign as 1 or -1, with a pressed state of its
 * own.
 */
#pragma once

#include "engine/input/VzInput.h"
#include "engine/input/actions/VzActionInputDigital.h"

namespace vudizi::input::actions {

class VzActionInputDigitalMouseWheel : public VzActionInputDigital {
public:
    Ref<VzInput> input;
    int32_t sign = 1;

    void construct(bool positive, VzInputState trigger);
    void update() override;
    [[nodiscard]] bool check(VzAction& action) override;
};

} // namespace vudizi::input::actions
