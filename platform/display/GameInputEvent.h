/*
 * The event that tells listeners which controller came or went.
 */
#pragma once

#include "kit/Ref.h"
#include "platform/display/Event.h"
#include "platform/display/GameInputDevice.h"

#include <string_view>

namespace platform {

class GameInputEvent : public Event {
public:
    static constexpr std::string_view DEVICE_ADDED = "deviceAdded";
    static constexpr std::string_view DEVICE_REMOVED = "deviceRemoved";

    GameInputEvent(std::string_view type, vudizi::Ref<GameInputDevice> device)
        : Event(type), device(std::move(device)) {}

    // A counted reference, so a removed device, already off the list, still lives while its event
    // is handled.
    vudizi::Ref<GameInputDevice> device;
};

} // namespace platform
