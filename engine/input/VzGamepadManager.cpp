#include "engine/input/VzGamepadManager.h"

#include "engine/input/VzGamepadInputID.h"

namespace vudizi::input {

void VzGamepadManager::construct() {
    _activeGamepads.clear();
    _gamepads.emplace();
    deviceConnected = make<PadSignal>();
    deviceDisconnected = make<PadSignal>();
}

int32_t VzGamepadManager::get_numActiveGamepads() const {
    int32_t n = 0;
    if (_gamepads)
        for (const auto& pad : *_gamepads)
            if (pad) ++n;
    return n;
}

Ref<VzGamepad> VzGamepadManager::createByID(int32_t id, std::optional<VzGamepadModel> model) {
    if (id < 0 || !_gamepads) return nullptr;
    const auto i = static_cast<std::size_t>(id);
    if (i >= _gamepads->size()) _gamepads->resize(i + 1);
    Ref<VzGamepad> pad = (*_gamepads)[i];
    if (!pad) {
        pad = make<VzGamepad>(id, this, model);
        (*_gamepads)[i] = pad;
        bool placed = false;
        for (auto& slot : _activeGamepads)
            if (!slot) {
                slot = pad;
                placed = true;
                break;
            }
        if (!placed) _activeGamepads.push_back(pad);
    }
    lastActive = pad;
    if (!firstActive) firstActive = pad;
    return pad;
}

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

Ref<VzGamepad> VzGamepadManager::getByID(int32_t slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= _activeGamepads.size()) return nullptr;
    return _activeGamepads[static_cast<std::size_t>(slot)];
}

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

void VzGamepadManager::update() {
    if (!_gamepads) return;
    for (std::size_t i = 0; _gamepads && i < _gamepads->size(); ++i)
        if (const Ref<VzGamepad> pad = (*_gamepads)[i]) pad->update();
}

void VzGamepadManager::reset() {
    if (!_gamepads) return;
    for (const auto& pad : *_gamepads)
        if (pad) pad->reset();
}

void VzGamepadManager::destroy() {
    if (_gamepads) {
        auto pads = std::move(*_gamepads);
        _gamepads.reset();
        for (auto& pad : pads)
            if (pad) pad->destroy();
    }
    firstActive = nullptr;
    lastActive = nullptr;
}

} // namespace vudizi::input
