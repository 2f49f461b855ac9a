/*
 * Per-controller record that starts with handle and action set at -1, inactive, with its own
 * VzInput.
 */
#pragma once

#include "engine/input/VzInput.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::input::actions::_VzSteamController {

class VzSteamControllerMetadata : public RefCounted {
public:
    int32_t handle = -1;
    int32_t actionSet = -1;
    bool active = false;
    Ref<VzInput> connected = make<VzInput>(0);
};

} // namespace vudizi::input::actions::_VzSteamController
