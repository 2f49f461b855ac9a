/*
 * Answers the binding checks from the engine keyboard, which is looked up again at each call, so a
 * binding holds no keyboard of its own. Without a keyboard the three state checks are false.
 */
#include "engine/addons/ui/VzMultiKey.h"

#include "engine/core/VzG.h"
#include "engine/input/VzKeyboard.h"

namespace vudizi::addons::ui {

namespace {

using input::VzInputState;

bool keyIs(int32_t code, VzInputState state) {
    const auto& keys = VzG::keys;
    return keys && keys->checkStatus(code, state);
}

// With no keyboard or no list nothing counts as held, so checkCombos(false) and
// checkForbiddens(false) then pass and the same calls with true fail.
bool anyHeld(const VzBaseMultiInput::Codes& codes) {
    const auto& keys = VzG::keys;
    return keys && codes && keys->anyPressed(&*codes);
}

} // namespace

void VzMultiKey::construct(int32_t newInput, Codes newCombos, Codes newForbiddens) {
    input = newInput;
    combos = std::move(newCombos);
    forbiddens = std::move(newForbiddens);
}

bool VzMultiKey::checkJustPressed() const { return keyIs(input, VzInputState::JUST_PRESSED); }
bool VzMultiKey::checkJustReleased() const { return keyIs(input, VzInputState::JUST_RELEASED); }
bool VzMultiKey::checkPressed() const { return keyIs(input, VzInputState::PRESSED); }
bool VzMultiKey::checkCombos(bool value) const { return anyHeld(combos) == value; }
bool VzMultiKey::checkForbiddens(bool value) const { return anyHeld(forbiddens) == value; }

} // namespace vudizi::addons::ui
