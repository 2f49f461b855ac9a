/*
 * Keeps one pad for each device in use and answers queries across all of them. Device events and
 * the scan in construct lead to addGamepad, which picks an id, has createByID make or reuse the
 * pad, attaches the device and signals it. Removal looks the pad up by its device and leaves a
 * hole, so the other pads keep their ids. Two arrays are kept: _gamepads is indexed by pad id,
 * _activeGamepads by a slot handed out in order of arrival.
 */
#include "engine/input/VzGamepadManager.h"

#include "engine/input/VzGamepadInputID.h"
#include "kit/AsciiCase.h"
#include "platform/display/GameInputEvent.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vudizi::input {

// Made on first use and detached from its Ref, so the one instance stays for the life of the
// program and serves every manager.
platform::GameInput& VzGamepadManager::gameInput() {
    static platform::GameInput* const input = make<platform::GameInput>().detach();
    return *input;
}

void VzGamepadManager::construct() {
    _activeGamepads.clear();
    _gamepads.emplace();
    // The signals must exist before the scan below, since addGamepad dispatches on them. Pads
    // found by that scan are announced before anyone can listen, so later listeners have to look
    // for them.
    deviceConnected = make<PadSignal>();
    deviceDisconnected = make<PadSignal>();
    gameInput().addEventListener(platform::GameInputEvent::DEVICE_ADDED,
                                 platform::EventListener(this, &VzGamepadManager::onDeviceAdded));
    gameInput().addEventListener(platform::GameInputEvent::DEVICE_REMOVED,
                                 platform::EventListener(this, &VzGamepadManager::onDeviceRemoved));
    for (int32_t i = 0; i < platform::GameInput::get_numDevices(); ++i)
        addGamepad(Ref<platform::GameInputDevice>(platform::GameInput::getDeviceAt(i)));
}

int32_t VzGamepadManager::get_numActiveGamepads() const {
    int32_t n = 0;
    if (_gamepads)
        for (const auto& pad : *_gamepads)
            if (pad) ++n;
    return n;
}

void VzGamepadManager::onDeviceAdded(platform::Event& event) {
    if (auto* e = dynamic_cast<platform::GameInputEvent*>(&event)) addGamepad(e->device);
}

void VzGamepadManager::onDeviceRemoved(platform::Event& event) {
    if (auto* e = dynamic_cast<platform::GameInputEvent*>(&event)) removeGamepad(e->device);
}

bool VzGamepadManager::isListed(const platform::GameInputDevice* device) const {
    return device && findGamepadIndex(device) >= 0;
}

// The lowest hole, else the next index past the end: pad, hole, pad gives 1, and two pads without
// a hole give 2.
int32_t VzGamepadManager::firstFreeID() const {
    if (!_gamepads) return 0;
    for (std::size_t i = 0; i < _gamepads->size(); ++i)
        if (!(*_gamepads)[i]) return static_cast<int32_t>(i);
    return static_cast<int32_t>(_gamepads->size());
}

// The device's current index serves as the pad id unless another listed device still feeds that
// pad. Say devices D0 and D1 own pads 0 and 1. D0 leaves, D1 moves to index 0 but keeps pad 1.
// When D2 arrives at index 1, pad 1 is still in use, so D2 gets the free id 0.
void VzGamepadManager::addGamepad(const Ref<platform::GameInputDevice>& device) {
    if (!device || !_gamepads) return;
    device->enabled = true;
    int32_t id = findGamepadIndex(device.get());
    if (id < 0) return;
    // Device indexes shift as devices come and go: a pad under this index may still be fed by
    // another live device, and must not be taken from it.
    const auto index = static_cast<std::size_t>(id);
    if (index < _gamepads->size()) {
        const Ref<VzGamepad>& existing = (*_gamepads)[index];
        if (existing && existing->_device && existing->_device != device && isListed(existing->_device.get()))
            id = firstFreeID();
    }
    const Ref<VzGamepad> pad = createByID(id, getModelFromDeviceName(device->name));
    if (!pad) return;
    // Set before the dispatch, so listeners can already read the pad's name and axes.
    pad->_device = device;
    deviceConnected->dispatch1(pad);
}

// Compares devices rather than indexes, because the device's index may have shifted or gone. The
// list is checked again on each pass, as a disconnect listener might destroy the manager; count
// keeps pads added meanwhile out of the walk.
void VzGamepadManager::removeGamepad(const Ref<platform::GameInputDevice>& device) {
    if (!device || !_gamepads) return;
    const std::size_t count = _gamepads->size();
    for (std::size_t i = 0; _gamepads && i < count && i < _gamepads->size(); ++i) {
        const Ref<VzGamepad>& pad = (*_gamepads)[i];
        if (pad && pad->_device == device) removeByID(static_cast<int32_t>(i));
    }
}

int32_t VzGamepadManager::findGamepadIndex(const platform::GameInputDevice* device) {
    if (!device) return -1;
    for (int32_t i = 0; i < platform::GameInput::get_numDevices(); ++i)
        if (platform::GameInput::getDeviceAt(i) == device) return i;
    return -1;
}

// Case, '-' and '_' are dropped before matching, but spaces stay: "Joy-Con (L)" becomes "joycon
// (l)". New patterns must be written in that form. The first match wins, so their order matters.
VzGamepadModel VzGamepadManager::getModelFromDeviceName(std::optional<std::string_view> name) {
    if (!name) return VzGamepadModel::UNKNOWN;
    std::string n;
    for (const char c : *name)
        if (c != '-' && c != '_') n += asciiLower(c);
    const auto has = [&n](std::string_view part) { return n.find(part) != std::string::npos; };
    if (has("ouya")) return VzGamepadModel::OUYA;
    if (has("wireless controller") || has("ps4")) return VzGamepadModel::PS4;
    if (has("logitech")) return VzGamepadModel::LOGITECH;
    if ((has("xbox") && has("360")) || has("xinput")) return VzGamepadModel::XINPUT;
    if (has("nintendo rvlcnt01tr") || has("nintendo rvlcnt01")) return VzGamepadModel::WII_REMOTE;
    if (has("mayflash wiimote pc adapter")) return VzGamepadModel::MAYFLASH_WII_REMOTE;
    if (has("pro controller") || has("joycon l+r")) return VzGamepadModel::SWITCH_PRO;
    if (has("joycon (l)")) return VzGamepadModel::SWITCH_JOYCON_LEFT;
    if (has("joycon (r)")) return VzGamepadModel::SWITCH_JOYCON_RIGHT;
    if (has("mfi")) return VzGamepadModel::MFI;
    return VzGamepadModel::UNKNOWN;
}

// An existing pad is returned as it is and model is then ignored. A new pad takes the first empty
// active slot, so the slots of other pads do not move.
Ref<VzGamepad> VzGamepadManager::createByID(int32_t id, std::optional<VzGamepadModel> model) {
    if (id < 0 || !_gamepads) return nullptr;
    const auto i = static_cast<std::size_t>(id);
    if (i >= _gamepads->size()) _gamepads->resize(i + 1);
    Ref<VzGamepad> pad = (*_gamepads)[i];
    if (!pad) {
        pad = make<VzGamepad>(id, this, model);
        (*_gamepads)[i] = pad;
        const auto free = std::find(_activeGamepads.begin(), _activeGamepads.end(), nullptr);
        if (free != _activeGamepads.end())
            *free = pad;
        else
            _activeGamepads.push_back(pad);
    }
    lastActive = pad;
    if (!firstActive) firstActive = pad;
    return pad;
}

// The pad leaves both arrays before the signal and is destroyed after it, so listeners no longer
// find it in the manager but can still read its buttons. The local Ref keeps it alive until the
// end.
void VzGamepadManager::removeByID(int32_t id) {
    if (id < 0 || !_gamepads || static_cast<std::size_t>(id) >= _gamepads->size()) return;
    const Ref<VzGamepad> pad = (*_gamepads)[static_cast<std::size_t>(id)];
    if (pad) {
        (*_gamepads)[static_cast<std::size_t>(id)] = nullptr;
        for (auto& slot : _activeGamepads)
            if (slot == pad) {
                slot = nullptr;
                deviceDisconnected->dispatch1(pad);
                break;
            }
        pad->destroy();
    }
    if (lastActive == pad) lastActive = nullptr;
    if (firstActive == pad) firstActive = nullptr;
}

// Looks up an active slot, not a pad id: if the first pad to arrive has id 2, it is found under 0.
Ref<VzGamepad> VzGamepadManager::getByID(int32_t slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= _activeGamepads.size()) return nullptr;
    return _activeGamepads[static_cast<std::size_t>(slot)];
}

// The pad with the lowest id that has input right now, unlike the firstActive field, which is set
// on creation.
Ref<VzGamepad> VzGamepadManager::getFirstActiveGamepad() const {
    if (_gamepads)
        for (const auto& pad : *_gamepads)
            if (pad && pad->anyInput()) return pad;
    return nullptr;
}

int32_t VzGamepadManager::getFirstActiveGamepadID() const {
    const auto pad = getFirstActiveGamepad();
    return pad ? pad->id : -1;
}

// into is taken by value, so the caller must use the returned vector; entries already in it are
// kept.
std::vector<Ref<VzGamepad>> VzGamepadManager::getActiveGamepads(std::vector<Ref<VzGamepad>> into) const {
    if (_gamepads)
        for (const auto& pad : *_gamepads)
            if (pad && pad->anyInput()) into.push_back(pad);
    return into;
}

std::vector<int32_t> VzGamepadManager::getActiveGamepadIDs(std::vector<int32_t> into) const {
    if (_gamepads)
        for (const auto& pad : *_gamepads)
            if (pad && pad->anyInput()) into.push_back(pad->id);
    return into;
}

bool VzGamepadManager::anyButton(VzInputState state) const {
    if (_gamepads)
        for (const auto& pad : *_gamepads)
            if (pad && pad->anyButton(state)) return true;
    return false;
}

bool VzGamepadManager::anyInput() const {
    if (_gamepads)
        for (const auto& pad : *_gamepads)
            if (pad && pad->anyInput()) return true;
    return false;
}

// The id is mapped for each pad separately, as models differ. NONE is true as soon as one pad has
// no button in the state, even if another has; without pads the answer is false.
bool VzGamepadManager::anyHasState(int32_t id, VzInputState state) const {
    if (!_gamepads) return false;
    for (const auto& pad : *_gamepads) {
        if (!pad) continue;
        if (id == VzGamepadInputID::ANY) {
            if (pad->anyButton(state)) return true;
        } else if (id == VzGamepadInputID::NONE) {
            if (!pad->anyButton(state)) return true;
        } else if (pad->checkStatusRaw(pad->getRawID(id), state)) {
            return true;
        }
    }
    return false;
}

// Returns the first nonzero reading by pad id, not the largest: 0.2 on pad 0 hides -0.9 on pad 1.
double VzGamepadManager::anyMovedXAxis(const VzGamepadAnalogStick* stick) const {
    if (_gamepads)
        for (const auto& pad : *_gamepads)
            if (pad)
                if (const double v = pad->getAnalogXAxisValue(stick); v != 0) return v;
    return 0;
}

double VzGamepadManager::anyMovedYAxis(const VzGamepadAnalogStick* stick) const {
    if (_gamepads)
        for (const auto& pad : *_gamepads)
            if (pad)
                if (const double v = pad->getAnalogYAxisValue(stick); v != 0) return v;
    return 0;
}

void VzGamepadManager::update() {
    if (!_gamepads) return;
    // The copied Ref keeps the pad alive through its update even if its slot is emptied meanwhile.
    for (std::size_t i = 0; _gamepads && i < _gamepads->size(); ++i)
        if (const Ref<VzGamepad> pad = (*_gamepads)[i]) pad->update();
}

void VzGamepadManager::reset() {
    if (!_gamepads) return;
    for (const auto& pad : *_gamepads)
        if (pad) pad->reset();
}

// The pads are moved out first, so anything that calls back during their destroy finds a manager
// without pads. No disconnect signal is sent.
void VzGamepadManager::destroy() {
    if (_gamepads) {
        auto pads = std::move(*_gamepads);
        _gamepads.reset();
        for (auto& pad : pads)
            if (pad) pad->destroy();
    }
    firstActive = nullptr;
    lastActive = nullptr;
    // The shared GameInput outlives this manager, so the listeners have to go, named by the same
    // object and method as in construct.
    gameInput().removeEventListener(platform::GameInputEvent::DEVICE_ADDED,
                                    platform::EventListener(this, &VzGamepadManager::onDeviceAdded));
    gameInput().removeEventListener(platform::GameInputEvent::DEVICE_REMOVED,
                                    platform::EventListener(this, &VzGamepadManager::onDeviceRemoved));
}

} // namespace vudizi::input
