/*
 * Declares the owner of the action sets and of the register that assigns them to devices. Sets are
 * addressed by index, and that index holds only until a removal shifts it. After destroy the list
 * and the register are null, and lookups answer with null, -1, 0 or an empty string.
 */
#pragma once

#include "engine/core/VzSignal.h"
#include "engine/input/IVzInputManager.h"
#include "engine/input/actions/ActionSetRegister.h"
#include "engine/input/actions/ResetPolicy.h"
#include "engine/input/actions/VzActionSet.h"
#include "kit/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vudizi::input {
class VzGamepad;
}

namespace vudizi::input::actions {

// Numbered action sets, activated per device and updated once per step by the input front end.
class VzActionManager : public IVzInputManager {
public:
    using SetList = std::vector<Ref<VzActionSet>>;
    using DeviceSignal = util::VzSignal3<VzInputDevice, int32_t, std::string>;

    // Null after destroy.
    std::optional<SetList> sets;
    // Stores set indexes per device, with -1 for no set. Null before construct and after destroy,
    // so it is tested before use.
    Ref<_VzActionManager::ActionSetRegister> register_;
    // Filled when addAction has to create a set itself; DEFAULT_SET_ONLY removes this one on a
    // state switch.
    Ref<VzActionSet> defaultSet;
    // Carries the device kind, its id and the model name in lower case; for a Steam controller the
    // name is empty.
    Ref<DeviceSignal> deviceDisconnected;
    Ref<DeviceSignal> deviceConnected;
    Ref<util::VzSignal1<std::vector<Ref<VzAction>>>> inputsChanged;
    ResetPolicy resetOnStateSwitch = ResetPolicy::DEFAULT_SET_ONLY;

    void construct();

    [[nodiscard]] int32_t get_numSets() const noexcept {
        return sets ? static_cast<int32_t>(sets->size()) : 0;
    }

    int32_t addSet(const Ref<VzActionSet>& set);
    // Pass false for destroy to keep the set and its actions usable after it leaves the list.
    bool removeSet(const Ref<VzActionSet>& set, bool destroy = true);
    [[nodiscard]] Ref<VzActionSet> getSet(int32_t id) const;
    [[nodiscard]] int32_t getSetIndex(const std::string& name) const;
    [[nodiscard]] std::string getSetName(int32_t id) const;
    // The default index 0 is where the automatically created set is placed.
    bool addAction(const Ref<VzAction>& action, int32_t actionSet = 0);
    bool addActions(const std::vector<Ref<VzAction>>& actions, int32_t actionSet = 0);
    bool removeAction(const Ref<VzAction>& action, int32_t actionSet);
    void activateSet(int32_t actionSet, VzInputDevice device, int32_t deviceID);
    void deactivateSet(int32_t actionSet, int32_t deviceID = VzInputDeviceID::ALL);
    [[nodiscard]] Ref<VzActionSet> getSetActivatedForDevice(VzInputDevice device,
                                                            int32_t deviceID = VzInputDeviceID::ALL) const;
    // A callback is handed to each action of its kind that is read.
    int32_t initFromJson(const Dynamic& data, const VzActionDigital::Callback& callbackDigital = nullptr,
                         const VzActionAnalog::Callback& callbackAnalog = nullptr);
    [[nodiscard]] std::string exportToJson() const;

    void update() override;
    // Resets and focus changes leave the sets and their activation as they are.
    void reset() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override;

    void onChange();
    void onStateSwitched();
    void onDeviceConnected(Ref<VzGamepad> gamepad);
    void onDeviceDisconnected(Ref<VzGamepad> gamepad);
    void onSteamConnected(int32_t handle);
    void onSteamDisconnected(int32_t handle);
    // The Steam callbacks point here, so these events have no effect on the sets.
    void updateSteamControllers() {}
    void updateSteamOrigins() {}

private:
    [[nodiscard]] Ref<VzActionSet> setAt(int32_t n) const;
};

} // namespace vudizi::input::actions
