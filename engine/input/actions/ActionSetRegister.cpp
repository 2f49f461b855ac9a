/*
 * Records which action set each device uses and turns that record into the active flags on the
 * sets. setActivate stores set numbers: one field each for mouse and keyboard, and for gamepads
 * and Steam controllers an all-devices field plus a list indexed by device ID. The flags stay as
 * they were until markActiveSets clears them and runs syncDevice for the four device kinds.
 * construct has to come first, because setEntry ignores a list that is absent.
 */
#include "engine/input/actions/ActionSetRegister.h"

#include "engine/core/VzG.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/actions/VzSteamController.h"

namespace vudizi::input::actions::_VzActionManager {

namespace {

// Gives -1 when there is no gamepad manager; setEntry ignores a negative index, so the request
// then has no effect.
int32_t firstActiveGamepadID() {
    const auto& pads = VzG::gamepads;
    return pads ? pads->getFirstActiveGamepadID() : -1;
}

void apply(int32_t n, const ActionSetRegister::SetList& sets) {
    // The sign test must precede the cast: -1 converted to size_t would become a huge index. Null
    // entries are skipped.
    if (n >= 0 && static_cast<std::size_t>(n) < sets.size() && sets[static_cast<std::size_t>(n)])
        sets[static_cast<std::size_t>(n)]->active = true;
}

bool applies(int32_t n, const ActionSetRegister::SetList& sets) {
    return n >= 0 && static_cast<std::size_t>(n) < sets.size();
}

} // namespace

void ActionSetRegister::construct() {
    gamepadSets.emplace();
    steamControllerSets.emplace();
    VzSteamController::init();
}

// With a list of size 2, a write at index 4 grows it to 5, leaving entries 2 and 3 at -1.
void ActionSetRegister::setEntry(std::optional<std::vector<int32_t>>& list, int32_t index, int32_t value) {
    if (!list || index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (i >= list->size()) list->resize(i + 1, -1);
    (*list)[i] = value;
}

void ActionSetRegister::setActivate(int32_t actionSet, VzInputDevice device, int32_t deviceID,
                                    bool doActivate) {
    // Deactivating is storing -1, so the branches that write s serve both directions.
    const int32_t s = doActivate ? actionSet : -1;
    switch (device) {
    case VzInputDevice::MOUSE: mouseSet = s; break;
    case VzInputDevice::KEYBOARD: keyboardSet = s; break;
    case VzInputDevice::GAMEPAD:
        if (deviceID == VzInputDeviceID::NONE) {
            // A device ID of NONE removes this set from whichever gamepads hold it and leaves
            // entries with other sets alone; s plays no part.
            clearSetFromArray(actionSet, gamepadSets);
        } else if (deviceID == VzInputDeviceID::FIRST_ACTIVE) {
            setEntry(gamepadSets, firstActiveGamepadID(), s);
        } else if (deviceID == VzInputDeviceID::ALL) {
            // The per-device entries are wiped so that no older choice resurfaces once the
            // all-devices field goes back to -1.
            clearSetFromArray(-1, gamepadSets);
            gamepadAllSet = s;
        } else {
            setEntry(gamepadSets, deviceID, s);
        }
        break;
    case VzInputDevice::STEAM_CONTROLLER:
        if (deviceID == VzInputDeviceID::NONE) {
            clearSetFromArray(actionSet, steamControllerSets);
        } else if (deviceID == VzInputDeviceID::FIRST_ACTIVE) {
            setEntry(steamControllerSets, VzSteamController::getFirstActiveHandle(), s);
        } else if (deviceID == VzInputDeviceID::ALL) {
            steamControllerAllSet = s;
            clearSetFromArray(-1, steamControllerSets);
        } else {
            setEntry(steamControllerSets, deviceID, s);
        }
        break;
    case VzInputDevice::ALL:
        setActivate(actionSet, VzInputDevice::MOUSE, deviceID, doActivate);
        setActivate(actionSet, VzInputDevice::KEYBOARD, deviceID, doActivate);
        setActivate(actionSet, VzInputDevice::GAMEPAD, deviceID, doActivate);
        break;
    // The flag passed on is false whatever doActivate was, so choosing no device always
    // deactivates.
    case VzInputDevice::NONE: setActivate(actionSet, VzInputDevice::ALL, deviceID, false); break;
    default: break;
    }
}

void ActionSetRegister::markActiveSets(const SetList* sets) {
    if (!sets) return;
    // Clearing has to finish before any device is synced. The sync steps only ever set flags to
    // true, so a set shared by mouse and keyboard stays active if either one names it.
    for (const auto& set : *sets)
        if (set) set->active = false;
    syncDevice(VzInputDevice::MOUSE, sets);
    syncDevice(VzInputDevice::KEYBOARD, sets);
    syncDevice(VzInputDevice::GAMEPAD, sets);
    syncDevice(VzInputDevice::STEAM_CONTROLLER, sets);
}

void ActionSetRegister::syncDevice(VzInputDevice device, const SetList* sets) {
    if (!sets) return;
    const auto syncList = [&](int32_t allSet, const std::optional<std::vector<int32_t>>& list) {
        // A valid all-devices number overrides the list. With gamepadAllSet at 1 and at least two
        // sets, entries such as {0, 2} are not looked at; with -1, sets 0 and 2 are marked
        // instead.
        if (applies(allSet, *sets)) {
            apply(allSet, *sets);
            return;
        }
        if (list)
            for (const int32_t n : *list) apply(n, *sets);
    };
    switch (device) {
    case VzInputDevice::MOUSE: apply(mouseSet, *sets); break;
    case VzInputDevice::KEYBOARD: apply(keyboardSet, *sets); break;
    case VzInputDevice::GAMEPAD: syncList(gamepadAllSet, gamepadSets); break;
    case VzInputDevice::STEAM_CONTROLLER: syncList(steamControllerAllSet, steamControllerSets); break;
    default: break;
    }
}

void ActionSetRegister::clearSetFromArray(int32_t actionSet, std::optional<std::vector<int32_t>>& list) {
    if (!list) return;
    // An actionSet of -1 acts as a wildcard and clears the whole list; with 2, {2, 0, 2} becomes
    // {-1, 0, -1}.
    for (int32_t& entry : *list)
        if (actionSet == -1 || entry == actionSet) entry = -1;
}

void ActionSetRegister::update(const SetList* sets) {
    if (!sets) return;
    for (std::size_t i = 0; i < sets->size(); ++i) {
        // The Ref is copied so the set stays alive through its own update, even if that call drops
        // it from the list. Indexing with a fresh size check also tolerates a list that changes
        // length.
        const Ref<VzActionSet> set = (*sets)[i];
        if (set) set->update();
    }
}

// Two running sums modulo 255 make the result depend on order: {1, 2} gives a = 3, b = 4 and 1027,
// while {2, 1} gives a = 3, b = 5 and 1283. Different lists can still collide, and a null list
// gives 0 just as an empty one does.
int32_t ActionSetRegister::cheapChecksum(const std::vector<int32_t>* list) {
    if (!list) return 0;
    int32_t a = 0;
    int32_t b = 0;
    for (const int32_t v : *list) {
        // Computed in 64 bits: a large element must not overflow before the remainder.
        a = static_cast<int32_t>((static_cast<int64_t>(a) + v) % 255);
        b = static_cast<int32_t>((static_cast<int64_t>(b) + a) % 255);
    }
    return a + 256 * b;
}

void ActionSetRegister::changeSteamControllerActionSet(int32_t handle, int32_t newSet, const SetList* sets) {
    const int32_t current = VzSteamController::getCurrentActionSet(handle);
    if (newSet == current || !sets) return;
    const auto valid = [&](int32_t n) { return n >= 0 && static_cast<std::size_t>(n) < sets->size(); };
    // The old set lets go of the controller before the new one takes it. Either number may be out
    // of range, in which case that half is skipped.
    if (valid(current)) (*sets)[static_cast<std::size_t>(current)]->attachSteamController(handle, false);
    if (valid(newSet)) (*sets)[static_cast<std::size_t>(newSet)]->attachSteamController(handle, true);
}

void ActionSetRegister::destroy() {
    gamepadSets.reset();
    steamControllerSets.reset();
}

} // namespace vudizi::input::actions::_VzActionManager
