#pragma once

#include "engine/input/VzInputState.h"
#include "engine/input/actions/VzInputDevice.h"
#include "engine/input/actions/VzInputDeviceID.h"
#include "engine/input/actions/VzInputType.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::input::actions {

class VzAction;

// One device control bound to an action. The action calls update, then check, once per tick.
class VzActionInput : public RefCounted {
public:
    VzInputType type = VzInputType::DIGITAL;
    VzInputDevice device = VzInputDevice::UNKNOWN;
    int32_t deviceID = VzInputDeviceID::FIRST_ACTIVE;
    bool destroyed = false;
    int32_t inputID = 0;
    VzInputState trigger = VzInputState::RELEASED;

    void construct(VzInputType type, VzInputDevice device, int32_t inputID, VzInputState trigger,
                   int32_t deviceID = VzInputDeviceID::FIRST_ACTIVE);

    virtual void update() {}
    // Only marks the input; the owning action drops it at its next full evaluation.
    virtual void destroy() { destroyed = true; }
    [[nodiscard]] virtual bool check(VzAction& action);

    // The trigger rule every member shares; a condition outside the four states matches nothing.
    [[nodiscard]] static bool compareState(VzInputState condition, VzInputState state) noexcept;
};

} // namespace vudizi::input::actions
