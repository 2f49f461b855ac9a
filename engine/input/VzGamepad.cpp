#include "engine/input/VzGamepad.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"

#include <cmath>

namespace vudizi::input {

void VzGamepad::construct(int32_t id_, VzGamepadManager* manager_, std::optional<VzGamepadModel> model_) {
    buttons.emplace();
    _deadZone = 0.15;
    axis.emplace(6, 0.0);
    id = id_;
    connected = true;
    manager = manager_;
    pressed = make<VzBaseGamepadList>(VzInputState::PRESSED, this);
    released = make<VzBaseGamepadList>(VzInputState::RELEASED, this);
    justPressed = make<VzBaseGamepadList>(VzInputState::JUST_PRESSED, this);
    justReleased = make<VzBaseGamepadList>(VzInputState::JUST_RELEASED, this);
    model = model_.value_or(VzGamepadModel::XINPUT);
}

double VzGamepad::get_deadZone() const {
    if (manager && manager->globalDeadZone) return *manager->globalDeadZone;
    return _deadZone;
}

void VzGamepad::update() {
    // No device is fed yet, and without a device a pad's buttons neither change nor advance.
}

void VzGamepad::reset() {
    if (buttons)
        for (const auto& b : *buttons)
            if (b) b->reset();
    if (axis)
        for (double& a : *axis) a = 0;
}

void VzGamepad::destroy() {
    connected = false;
    buttons.reset();
    axis.reset();
    manager = nullptr;
}

Ref<VzGamepadButton> VzGamepad::getButton(int32_t rawID) {
    if (rawID < 0 || !buttons) return nullptr;
    const auto i = static_cast<std::size_t>(rawID);
    if (i >= buttons->size()) buttons->resize(i + 1);
    auto& slot = (*buttons)[i];
    if (!slot) slot = make<VzGamepadButton>(rawID);
    return slot;
}

const VzGamepadButton* VzGamepad::buttonAt(int32_t rawID) const {
    if (rawID < 0 || !buttons || static_cast<std::size_t>(rawID) >= buttons->size()) return nullptr;
    return (*buttons)[static_cast<std::size_t>(rawID)].get();
}

bool VzGamepad::checkStatusRaw(int32_t rawID, VzInputState state) const {
    const auto* b = buttonAt(rawID);
    return b && b->hasState(state);
}

bool VzGamepad::checkStatus(int32_t inputID, VzInputState state) const {
    if (inputID == VzGamepadInputID::ANY) return anyButton(state);
    if (inputID == VzGamepadInputID::NONE) return !anyButton(state);
    return checkStatusRaw(getRawID(inputID), state);
}

bool VzGamepad::anyButton(VzInputState state) const {
    if (!buttons) return false;
    for (const auto& b : *buttons)
        if (b && b->hasState(state)) return true;
    return false;
}

bool VzGamepad::anyInput() const {
    if (anyButton(VzInputState::PRESSED)) return true;
    if (axis)
        for (const double a : *axis)
            if (a != 0) return true;
    return false;
}

double VzGamepad::getAxisValue(int32_t) const { return 0; }

double VzGamepad::getAxisRaw(int32_t rawID) const {
    const double v = getAxisValue(rawID);
    return std::abs(v) > get_deadZone() ? v : 0;
}

double VzGamepad::getAxis(int32_t inputID) const { return getAxisRaw(getRawID(inputID)); }

double VzGamepad::getXAxis(int32_t stickID) const {
    if (stickID == VzGamepadInputID::LEFT_ANALOG_STICK) return getAxisRaw(0);
    if (stickID == VzGamepadInputID::RIGHT_ANALOG_STICK) return getAxisRaw(2);
    return 0;
}

double VzGamepad::getYAxis(int32_t stickID) const {
    if (stickID == VzGamepadInputID::LEFT_ANALOG_STICK) return getAxisRaw(1);
    if (stickID == VzGamepadInputID::RIGHT_ANALOG_STICK) return getAxisRaw(3);
    return 0;
}

} // namespace vudizi::input
