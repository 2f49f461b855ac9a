/*
 * Keeps a list of action sets and uses a register to record which set serves which device. A set's
 * id is its position in the list. Changes to sets, actions or activations end in onChange, which
 * has the register mark the active sets again, and update passes the same list to the register.
 * Signals hooked up in construct lead to the manager's own device signals and, on a state switch,
 * to the removal of sets. The device handlers use those signals without a null test, so construct
 * has to run first.
 */
#include "engine/input/actions/VzActionManager.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/actions/VzSteamController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vudizi::input::actions {

namespace {

// Lowers A to Z by hand, so the result does not depend on the locale; other characters stay as
// they are.
std::string lowerModel(const Ref<VzGamepad>& gamepad) {
    std::string text(input::toString(gamepad->model));
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

void VzActionManager::construct() {
    sets.emplace();
    register_ = make<_VzActionManager::ActionSetRegister>();
    defaultSet = nullptr;
    deviceDisconnected = make<DeviceSignal>();
    deviceConnected = make<DeviceSignal>();
    inputsChanged = make<util::VzSignal1<std::vector<Ref<VzAction>>>>();
    resetOnStateSwitch = ResetPolicy::DEFAULT_SET_ONLY;
    // Managers and signals that do not exist yet are skipped and not looked for again here, so
    // they have to be in place before this runs.
    if (const auto& pads = VzG::gamepads) {
        pads->deviceConnected->add({this, &VzActionManager::onDeviceConnected});
        pads->deviceDisconnected->add({this, &VzActionManager::onDeviceDisconnected});
    }
    // These callbacks are assigned, not added, so a manager constructed later takes them over from
    // an earlier one.
    VzSteamController::onControllerConnect = {this, &VzActionManager::updateSteamControllers};
    VzSteamController::onOriginUpdate = {this, &VzActionManager::updateSteamOrigins};
    if (const auto& signals = VzG::signals)
        signals->preStateSwitch->add({this, &VzActionManager::onStateSwitched});
}

// Turns an id into a set. A negative id, one past the end or a destroyed list gives null, which
// lets callers pass -1 for no set.
Ref<VzActionSet> VzActionManager::setAt(int32_t n) const {
    if (!sets || n < 0 || static_cast<std::size_t>(n) >= sets->size()) return nullptr;
    return (*sets)[static_cast<std::size_t>(n)];
}

// Returns the new set's index, or -1 when the set is already listed.
int32_t VzActionManager::addSet(const Ref<VzActionSet>& set) {
    if (!sets) sets.emplace();
    if (std::find(sets->begin(), sets->end(), set) != sets->end()) return -1;
    sets->push_back(set);
    onChange();
    return static_cast<int32_t>(sets->size()) - 1;
}

bool VzActionManager::removeSet(const Ref<VzActionSet>& setToRemove, bool destroy_) {
    // Held here: the caller's reference may be the list entry that is about to go.
    const Ref<VzActionSet> set = setToRemove;
    if (!sets) return false;
    const auto it = std::find(sets->begin(), sets->end(), set);
    if (it == sets->end()) return false;
    // Sets behind the erased one move down by one, so an id kept from addSet may name a different
    // set afterwards.
    sets->erase(it);
    // Destroyed after it has left the list and before onChange, so the register is not shown a
    // destroyed set.
    if (destroy_ && set) set->destroy();
    onChange();
    return true;
}

Ref<VzActionSet> VzActionManager::getSet(int32_t id) const { return setAt(id); }

// With two sets of the same name the first one is found; -1 means none.
int32_t VzActionManager::getSetIndex(const std::string& name) const {
    if (!sets) return -1;
    for (std::size_t i = 0; i < sets->size(); ++i)
        if ((*sets)[i] && (*sets)[i]->name == name) return static_cast<int32_t>(i);
    return -1;
}

std::string VzActionManager::getSetName(int32_t id) const {
    const auto set = setAt(id);
    return set ? set->name : std::string();
}

// The first action given to an empty manager creates a set named default at index 0 and activates
// it for all devices. The action still goes to the set asked for: with no sets and actionSet 2,
// the default set is made, but index 2 does not exist and the result is false.
bool VzActionManager::addAction(const Ref<VzAction>& action, int32_t actionSet) {
    if (!sets) sets.emplace();
    if (sets->empty()) {
        defaultSet = make<VzActionSet>("default");
        const int32_t n = addSet(defaultSet);
        if (register_) register_->activate(n, VzInputDevice::ALL, VzInputDeviceID::ALL);
        onChange();
    }
    bool result = false;
    if (const auto set = setAt(actionSet)) result = set->add(action);
    onChange();
    return result;
}

// A refused action does not stop the rest, and those already added stay. An empty list gives true.
bool VzActionManager::addActions(const std::vector<Ref<VzAction>>& actions, int32_t actionSet) {
    bool all = true;
    for (const auto& action : actions)
        if (!addAction(action, actionSet)) all = false;
    return all;
}

// The action is destroyed when it is removed; one that is not in this set is left alone and gives
// false.
bool VzActionManager::removeAction(const Ref<VzAction>& action, int32_t actionSet) {
    bool result = false;
    if (const auto set = setAt(actionSet)) result = set->remove(action, true);
    onChange();
    return result;
}

void VzActionManager::activateSet(int32_t actionSet, VzInputDevice device, int32_t deviceID) {
    if (register_) register_->activate(actionSet, device, deviceID);
    onChange();
}

void VzActionManager::deactivateSet(int32_t actionSet, int32_t deviceID) {
    // Deactivation goes through the same call as activation, with NONE as the device.
    if (register_) register_->activate(actionSet, VzInputDevice::NONE, deviceID);
    onChange();
}

Ref<VzActionSet> VzActionManager::getSetActivatedForDevice(VzInputDevice device, int32_t deviceID) const {
    if (!register_) return nullptr;
    const auto& r = *register_;
    // Reads one slot of a per-device list, giving -1 when the list is absent or has no such slot.
    const auto entry = [](const std::optional<std::vector<int32_t>>& list, int32_t index) {
        if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size()) return -1;
        return (*list)[static_cast<std::size_t>(index)];
    };
    int32_t n = -1;
    switch (device) {
    case VzInputDevice::MOUSE: n = r.mouseSet; break;
    case VzInputDevice::KEYBOARD: n = r.keyboardSet; break;
    case VzInputDevice::GAMEPAD:
        if (deviceID == VzInputDeviceID::NONE) return nullptr;
        if (deviceID == VzInputDeviceID::FIRST_ACTIVE) {
            const auto& pads = VzG::gamepads;
            n = entry(r.gamepadSets, pads ? pads->getFirstActiveGamepadID() : -1);
        } else if (deviceID == VzInputDeviceID::ALL) {
            n = r.gamepadAllSet;
        } else {
            // A set given to all pads overrides the pad's own. With gamepadAllSet 2 and
            // gamepadSets holding 0 and 1, pad 1 gets set 2; with gamepadAllSet -1 it gets set 1.
            n = r.gamepadAllSet != -1 ? r.gamepadAllSet : entry(r.gamepadSets, deviceID);
        }
        break;
    case VzInputDevice::STEAM_CONTROLLER:
        if (deviceID == VzInputDeviceID::NONE) return nullptr;
        if (deviceID == VzInputDeviceID::ALL)
            n = r.steamControllerAllSet;
        else
            n = r.steamControllerAllSet != -1 ? r.steamControllerAllSet
                                              : entry(r.steamControllerSets, deviceID);
        break;
    case VzInputDevice::ALL: n = deviceID == VzInputDeviceID::ALL ? r.gamepadAllSet : -1; break;
    default: break;
    }
    return setAt(n);
}

// Adds the sets that were read to those already present and returns how many. Null data or a
// missing actionSets list gives 0 and changes nothing; an element that yields no set is skipped.
int32_t VzActionManager::initFromJson(const Dynamic& data, const VzActionDigital::Callback& callbackDigital,
                                      const VzActionAnalog::Callback& callbackAnalog) {
    if (data.isNull()) return 0;
    const DynamicArray* list = data["actionSets"].getArray();
    if (!list) return 0;
    int32_t added = 0;
    for (const Dynamic& element : *list) {
        const auto set = VzActionSet::fromJson(element, callbackDigital, callbackAnalog);
        if (!set) continue;
        addSet(set);
        ++added;
    }
    onChange();
    return added;
}

// Writes action names only, in the layout initFromJson reads, so inputs and callbacks are not
// kept. ordered_json preserves the order in which the keys are set.
std::string VzActionManager::exportToJson() const {
    auto list = nlohmann::ordered_json::array();
    if (sets)
        for (const auto& set : *sets) {
            nlohmann::ordered_json s = nlohmann::ordered_json::object();
            s["name"] = set->name;
            auto analog = nlohmann::ordered_json::array();
            if (set->analogActions)
                for (const auto& a : *set->analogActions) analog.push_back(a->name);
            auto digital = nlohmann::ordered_json::array();
            if (set->digitalActions)
                for (const auto& a : *set->digitalActions) digital.push_back(a->name);
            s["analogActions"] = std::move(analog);
            s["digitalActions"] = std::move(digital);
            list.push_back(std::move(s));
        }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["actionSets"] = std::move(list);
    return j.dump(1, '\t');
}

void VzActionManager::update() {
    if (register_ && sets) register_->update(&*sets);
}

void VzActionManager::destroy() {
    if (sets) {
        // The list is moved out and the member made null first, so a call back into the manager
        // while a set is being destroyed finds no sets instead of a half-destroyed list.
        auto list = std::move(*sets);
        sets.reset();
        for (auto& set : list)
            if (set) set->destroy();
    }
    if (register_) register_->destroy();
    register_ = nullptr;
}

// Has to follow a change to sets, actions or activations, so that the register marks the active
// sets from the current list.
void VzActionManager::onChange() {
    if (register_ && sets) register_->markActiveSets(&*sets);
}

void VzActionManager::onStateSwitched() {
    switch (resetOnStateSwitch) {
    // Sets are removed one by one from the front, which leaves the manager itself usable, unlike
    // destroy.
    case ResetPolicy::ALL_SETS:
        while (sets && !sets->empty()) removeSet(sets->front(), true);
        defaultSet = nullptr;
        break;
    // Other sets stay, but their indexes can shift: once the default set at 0 is gone, the set at
    // 1 becomes 0.
    case ResetPolicy::DEFAULT_SET_ONLY:
        if (defaultSet) removeSet(defaultSet, true);
        defaultSet = nullptr;
        break;
    case ResetPolicy::NONE: break;
    }
}

void VzActionManager::onDeviceConnected(Ref<VzGamepad> gamepad) {
    if (!gamepad) return;
    deviceConnected->dispatch3(VzInputDevice::GAMEPAD, gamepad->id, lowerModel(gamepad));
}

void VzActionManager::onDeviceDisconnected(Ref<VzGamepad> gamepad) {
    if (!gamepad) return;
    // Unlike a connection, a disconnection is reported only when an active set serves this pad.
    const auto set = getSetActivatedForDevice(VzInputDevice::GAMEPAD, gamepad->id);
    if (set && set->active)
        deviceDisconnected->dispatch3(VzInputDevice::GAMEPAD, gamepad->id, lowerModel(gamepad));
}

void VzActionManager::onSteamConnected(int32_t handle) {
    if (!register_) return;
    // The stored activation is applied again for the new controller: its own set when no set
    // covers all controllers, otherwise the common set for ALL. The connect signal follows in both
    // cases, even when no set was found.
    if (register_->steamControllerAllSet == -1) {
        const auto set = getSetActivatedForDevice(VzInputDevice::STEAM_CONTROLLER, handle);
        if (set && set->active) {
            register_->activate(getSetIndex(set->name), VzInputDevice::STEAM_CONTROLLER, handle);
            onChange();
        }
    } else {
        register_->activate(register_->steamControllerAllSet, VzInputDevice::STEAM_CONTROLLER,
                            VzInputDeviceID::ALL);
        onChange();
    }
    deviceConnected->dispatch3(VzInputDevice::STEAM_CONTROLLER, handle, std::string());
}

void VzActionManager::onSteamDisconnected(int32_t handle) {
    // Negative handles are ignored; others are reported only while an active set serves them, as
    // with gamepads.
    if (handle < 0) return;
    const auto set = getSetActivatedForDevice(VzInputDevice::STEAM_CONTROLLER, handle);
    if (set && set->active)
        deviceDisconnected->dispatch3(VzInputDevice::STEAM_CONTROLLER, handle, std::string());
}

} // namespace vudizi::input::actions
