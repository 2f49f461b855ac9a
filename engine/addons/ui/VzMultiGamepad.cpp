/*
 * Answers whether a pad binding was just pressed, was just released or is held, and whether its
 * companion buttons are held. The three state checks go through one helper, which handles the ANY
 * and NONE ids itself and turns other ids into raw ids through the pad. The companion checks hand
 * the pad a whole list of ids at once.
 */
#include "engine/addons/ui/VzMultiGamepad.h"

#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadInputID.h"

#include <span>

namespace vudizi::addons::ui {

namespace {

using input::VzGamepadInputID;
using input::VzInputState;

bool padInputIs(const input::VzGamepad* pad, int32_t code, VzInputState state) {
    if (!pad) return false;
    if (code == VzGamepadInputID::ANY) return pad->anyButton(state);
    // NONE is the opposite of ANY for the same state: asked for JUST_PRESSED, it holds when no
    // button was just pressed.
    if (code == VzGamepadInputID::NONE) return !pad->anyButton(state);
    // A raw id outside the pad's button list finds no button and so is not in any state.
    return pad->checkStatusRaw(pad->getRawID(code), state);
}

} // namespace

void VzMultiGamepad::construct(const Ref<input::VzGamepad>& pad, int32_t newInput, Codes newCombos,
                               Codes newForbiddens) {
    gamepad = pad;
    input = newInput;
    combos = std::move(newCombos);
    forbiddens = std::move(newForbiddens);
}

void VzMultiGamepad::destroy() {
    VzBaseMultiInput::destroy();
    gamepad = nullptr;
}

bool VzMultiGamepad::checkJustPressed() const {
    return padInputIs(gamepad.get(), input, VzInputState::JUST_PRESSED);
}
bool VzMultiGamepad::checkJustReleased() const {
    return padInputIs(gamepad.get(), input, VzInputState::JUST_RELEASED);
}
bool VzMultiGamepad::checkPressed() const { return padInputIs(gamepad.get(), input, VzInputState::PRESSED); }

// An absent list counts as not held, so with a pad a binding without combos passes
// checkCombos(false) and fails checkCombos(true).
bool VzMultiGamepad::checkCombos(bool value) const {
    if (!gamepad) return false;
    const bool held =
        combos && gamepad->checkButtonArrayState(std::span<const int32_t>(*combos), VzInputState::PRESSED);
    return held == value;
}

bool VzMultiGamepad::checkForbiddens(bool value) const {
    if (!gamepad) return false;
    const bool held = forbiddens && gamepad->checkButtonArrayState(std::span<const int32_t>(*forbiddens),
                                                                   VzInputState::PRESSED);
    return held == value;
}

} // namespace vudizi::addons::ui
