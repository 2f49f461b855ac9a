/*
 * Keeps the list of input managers and forwards resets, frame updates, focus changes and
 * destruction to them in list order. A null manager is never added, and null entries are skipped
 * on each pass.
 */
#include "engine/system/frontEnds/InputFrontEnd.h"

#include "engine/core/VzStringUtil.h"

namespace vudizi::system::frontEnds {

std::string InputFrontEnd::shortClassName(const input::IVzInputManager& manager) {
    return util::VzStringUtil::getClassName(&manager, true).value_or(std::string());
}

void InputFrontEnd::addManager(const Ref<input::IVzInputManager>& manager) {
    if (!manager) return;
    const std::string name = shortClassName(*manager);
    for (const auto& m : list)
        if (m && shortClassName(*m) == name) return;
    list.push_back(manager);
}

bool InputFrontEnd::replaceManager(const Ref<input::IVzInputManager>& oldManager,
                                   const Ref<input::IVzInputManager>& newManager) {
    for (auto& m : list)
        if (m == oldManager) {
            // The new manager takes over the old one's slot, so its turn in the update order stays
            // the same.
            m = newManager;
            return true;
        }
    return false;
}

void InputFrontEnd::reset() {
    // The size is read again on each step and the local Ref holds the manager, so a manager may
    // add to the list during its own call.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const auto m = list[i]) m->reset();
}

void InputFrontEnd::update() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const auto m = list[i]) m->update();
}

void InputFrontEnd::onFocus() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const auto m = list[i]) m->onFocus();
}

void InputFrontEnd::onFocusLost() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const auto m = list[i]) m->onFocusLost();
}

void InputFrontEnd::onStateSwitch() {
    if (resetOnStateSwitch) reset();
}

void InputFrontEnd::destroy() {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const auto m = list[i]) m->destroy();
}

} // namespace vudizi::system::frontEnds
