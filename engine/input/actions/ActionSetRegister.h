#pragma once

#include "engine/input/actions/VzActionSet.h"
#include "engine/input/actions/VzInputDevice.h"
#include "engine/input/actions/VzInputDeviceID.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vudizi::input::actions::_VzActionManager {

// Which set is active for which device; a set number of -1 names no set.
class ActionSetRegister : public RefCounted {
public:
    using SetList = std::vector<Ref<VzActionSet>>;

    int32_t mouseSet = -1;
    int32_t keyboardSet = -1;
    int32_t gamepadAllSet = -1;
    int32_t steamControllerAllSet = -1;
    // Null after destroy.
    std::optional<std::vector<int32_t>> gamepadSets;
    std::optional<std::vector<int32_t>> steamControllerSets;

    void construct();

    void activate(int32_t actionSet, VzInputDevice device, int32_t deviceID = VzInputDeviceID::FIRST_ACTIVE) {
        setActivate(actionSet, device, deviceID, true);
    }
    void setActivate(int32_t actionSet, VzInputDevice device,
                     int32_t deviceID = VzInputDeviceID::FIRST_ACTIVE, bool doActivate = true);
    void markActiveSets(const SetList* sets);
    void syncDevice(VzInputDevice device, const SetList* sets);
    static void clearSetFromArray(int32_t actionSet, std::optional<std::vector<int32_t>>& list);
    void update(const SetList* sets);
    [[nodiscard]] static int32_t cheapChecksum(const std::vector<int32_t>* list);
    void changeSteamControllerActionSet(int32_t handle, int32_t newSet, const SetList* sets);

    void updateSteam() {}
    void updateSteamInputs() {}
    void updateDigitalActionOrigins() {}
    void updateAnalogActionOrigins() {}
    [[nodiscard]] std::vector<int32_t> updateSteamOrigins(const SetList*) { return {}; }

    void destroy();

    // A write beyond the end grows the list (the new entries name no set); a negative index
    // changes nothing.
    static void setEntry(std::optional<std::vector<int32_t>>& list, int32_t index, int32_t value);
};

} // namespace vudizi::input::actions::_VzActionManager
