/*
 * Carries two booleans in a reference-counted object, both false unless the two-argument
 * constructor is used.
 */
#pragma once

#include "kit/Ref.h"

namespace vudizi::input::actions::_VzSteamController {

class DigitalActionData : public RefCounted {
public:
    DigitalActionData() = default;
    DigitalActionData(bool bActive, bool bState) : bActive(bActive), bState(bState) {}

    bool bActive = false;
    bool bState = false;
};

} // namespace vudizi::input::actions::_VzSteamController
