/*
 * Bundles three views of one pad's analog controls: current values, axes that just left the dead
 * zone and axes that just came back. All three keep the same raw pointer, so the pad must outlive
 * them.
 */
#pragma once

#include "engine/input/lists/VzGamepadAnalogStateList.h"
#include "engine/input/lists/VzGamepadAnalogValueList.h"
#include "kit/Ref.h"

namespace vudizi::input::lists {

class VzGamepadAnalogList : public RefCounted {
public:
    explicit VzGamepadAnalogList(VzGamepad* gamepad)
        : value(make<VzGamepadAnalogValueList>(gamepad)),
          justMoved(make<VzGamepadAnalogStateList>(VzInputState::JUST_PRESSED, gamepad)),
          justReleased(make<VzGamepadAnalogStateList>(VzInputState::JUST_RELEASED, gamepad)) {}

    Ref<VzGamepadAnalogValueList> value;
    Ref<VzGamepadAnalogStateList> justMoved;
    Ref<VzGamepadAnalogStateList> justReleased;
};

} // namespace vudizi::input::lists
