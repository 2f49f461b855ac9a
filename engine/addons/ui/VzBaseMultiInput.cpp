/*
 * Decides whether a binding's companion codes let it count, and whether another binding covers it,
 * with an unset code list standing for no condition.
 */
#include "engine/addons/ui/VzBaseMultiInput.h"

#include <algorithm>
#include <typeinfo>

namespace vudizi::addons::ui {

namespace {

bool allIn(const std::vector<int32_t>& codes, const std::vector<int32_t>& in) {
    // An empty list passes, because all_of holds when there is nothing to test.
    return std::all_of(codes.begin(), codes.end(),
                       [&](int32_t code) { return std::find(in.begin(), in.end(), code) != in.end(); });
}

} // namespace

void VzBaseMultiInput::destroy() {
    combos.reset();
    forbiddens.reset();
}

bool VzBaseMultiInput::passCombosAndForbiddens(bool combosValue, bool forbiddensValue) const {
    // An unset list skips its check, whose base version answers false and would block the binding.
    return (!combos || checkCombos(combosValue)) && (!forbiddens || checkForbiddens(forbiddensValue));
}

bool VzBaseMultiInput::equals(const VzBaseMultiInput* other) const {
    if (!other) return false;
    if (typeid(*this) != typeid(*other) || input != other->input) return false;
    if (combos.has_value() != other->combos.has_value()) return false;
    if (forbiddens.has_value() != other->forbiddens.has_value()) return false;
    if (combos && !allIn(*combos, *other->combos)) return false;
    if (forbiddens && !allIn(*forbiddens, *other->forbiddens)) return false;
    return true;
}

} // namespace vudizi::addons::ui
