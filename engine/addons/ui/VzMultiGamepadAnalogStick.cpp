/*
 * Reads one direction of an analog stick as if it were a button. Each check first resolves the
 * bound axis to a raw id through the pad's mapping and answers false when that fails. Being held
 * is decided by the axis value against the dead zone; the just-pressed and just-released checks
 * ask for the status of the raw axis id, and just-pressed tests the value as well.
 */
#include "engine/addons/ui/VzMultiGamepadAnalogStick.h"

#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadAnalogStick.h"
#include "engine/input/VzGamepadInputID.h"

#include <array>
#include <utility>

namespace vudizi::addons::ui {

namespace {

using input::VzGamepadInputID;
using input::VzInputState;

bool knownStick(int32_t id) {
    return id == VzGamepadInputID::LEFT_ANALOG_STICK || id == VzGamepadInputID::RIGHT_ANALOG_STICK;
}

} // namespace

void VzMultiGamepadAnalogStick::construct(const Ref<input::VzGamepad>& pad,
                                          const std::optional<StickInput>& stick, Codes newCombos,
                                          Codes newForbiddens) {
    sInput = stick;
    // Without a stick the input code falls back to 0, but it is the empty sInput that makes the
    // state checks answer false.
    VzMultiGamepad::construct(pad, stick ? stick->id : 0, std::move(newCombos), std::move(newForbiddens));
}

void VzMultiGamepadAnalogStick::destroy() {
    VzMultiGamepad::destroy();
    sInput.reset();
}

std::optional<int32_t> VzMultiGamepadAnalogStick::rawAxis() const {
    if (!gamepad || !sInput || !knownStick(sInput->id) || !gamepad->mapping) return std::nullopt;
    const input::VzGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(sInput->id);
    if (!stick) return std::nullopt;
    return sInput->axis == XY::X ? stick->x : stick->y;
}

// Call this only after rawAxis() has given a value, since the pad, the mapping and sInput are used
// here without a check. Both limits are strict: with a dead zone of 0.2, a value of -0.2 is not
// past it, while -0.3 is past it for the negative direction and not for the positive one.
bool VzMultiGamepadAnalogStick::pastDeadZone() const {
    const input::VzGamepadAnalogStick* stick = gamepad->mapping->getAnalogStick(sInput->id);
    const double value =
        sInput->axis == XY::X ? gamepad->getAnalogXAxisValue(stick) : gamepad->getAnalogYAxisValue(stick);
    const double zone = gamepad->get_deadZone();
    return sInput->positive ? value > zone : value < -zone;
}

bool VzMultiGamepadAnalogStick::checkPressed() const { return rawAxis() && pastDeadZone(); }

// The axis's own button tells that it just moved off rest, in either direction.
bool VzMultiGamepadAnalogStick::checkJustPressed() const {
    const auto raw = rawAxis();
    return raw && gamepad->checkStatusRaw(*raw, VzInputState::JUST_PRESSED) && pastDeadZone();
}

// No direction here: back at rest, both directions of the axis are let go together.
bool VzMultiGamepadAnalogStick::checkJustReleased() const {
    const auto raw = rawAxis();
    return raw && gamepad->checkStatusRaw(*raw, VzInputState::JUST_RELEASED);
}

// The whole name has to match, case included, so "Left_analog_stick_x_plus" finds nothing.
std::optional<StickInput> VzMultiGamepadAnalogStick::getStickInput(std::string_view name) {
    static constexpr int32_t L = VzGamepadInputID::LEFT_ANALOG_STICK;
    static constexpr int32_t R = VzGamepadInputID::RIGHT_ANALOG_STICK;
    static const std::array<std::pair<std::string_view, StickInput>, 8> names{{
        {"left_analog_stick_x_minus", {L, XY::X, false}},
        {"left_analog_stick_x_plus", {L, XY::X, true}},
        {"left_analog_stick_y_minus", {L, XY::Y, false}},
        {"left_analog_stick_y_plus", {L, XY::Y, true}},
        {"right_analog_stick_x_minus", {R, XY::X, false}},
        {"right_analog_stick_x_plus", {R, XY::X, true}},
        {"right_analog_stick_y_minus", {R, XY::Y, false}},
        {"right_analog_stick_y_plus", {R, XY::Y, true}},
    }};
    for (const auto& [key, stick] : names)
        if (key == name) return stick;
    return std::nullopt;
}

} // namespace vudizi::addons::ui
