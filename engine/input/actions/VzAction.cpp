/*
 * Evaluates an action by polling its bound inputs and remembering the answer for the current tick.
 * check compares the game's tick count with _timestamp; on a new tick it updates and checks the
 * inputs, and it also removes those marked as destroyed. Adding, removing and destroying all work
 * on the same optional list, which may be absent.
 */
#include "engine/input/actions/VzAction.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"

#include <algorithm>

namespace vudizi::input::actions {

namespace {

int32_t currentTicks() {
    const auto& game = VzG::game;
    return game ? game->ticks : 0;
}

} // namespace

void VzAction::construct(VzInputType type_, std::string name_) {
    type = type_;
    name = std::move(name_);
    steamHandle = -1;
    triggered = false;
    inputs.emplace();
}

bool VzAction::check() {
    _x.reset();
    _y.reset();
    const int32_t t = currentTicks();
    if (t == _timestamp) {
        triggered = _checked;
        return _checked;
    }
    _timestamp = t;
    _checked = false;
    if (inputs) {
        auto& list = *inputs;
        // Walking backwards means an erase shifts only entries already visited. With three inputs
        // and the middle one destroyed, 2 is polled, 1 erased, then 0 polled.
        for (std::size_t i = list.size(); i-- > 0;) {
            // An input's update or check may shorten the list, leaving i beyond its end.
            if (i >= list.size()) continue;
            const Ref<VzActionInput> input = list[i];
            if (input->destroyed) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            input->update();
            // There is no early exit after a hit, since the remaining inputs need their update in
            // this tick too.
            if (input->check(*this)) _checked = true;
        }
    }
    triggered = _checked;
    return _checked;
}

void VzAction::destroy() {
    if (inputs) {
        // The list is detached first, so an input's destroy cannot reach a half-emptied list.
        auto list = std::move(*inputs);
        inputs.reset();
        for (auto& input : list)
            if (input) input->destroy();
    }
    inputs.reset();
}

std::string VzAction::toString() const {
    return "VzAction(" + std::string(actions::toString(type)) + ") name:" + name;
}

VzAction& VzAction::addGenericInput(const Ref<VzActionInput>& input) {
    if (!inputs) inputs.emplace();
    // Null and duplicates are ignored; an input listed twice would be updated twice per tick.
    if (input && std::find(inputs->begin(), inputs->end(), input) == inputs->end()) inputs->push_back(input);
    return *this;
}

bool VzAction::checkExists(const Ref<VzActionInput>& input) const {
    return inputs && std::find(inputs->begin(), inputs->end(), input) != inputs->end();
}

void VzAction::remove(const Ref<VzActionInput>& inputToRemove, bool destroy_) {
    // Held here: the caller's reference may be the list entry that is about to go.
    const Ref<VzActionInput> input = inputToRemove;
    if (!input) return;
    if (inputs) {
        const auto it = std::find(inputs->begin(), inputs->end(), input);
        if (it != inputs->end()) inputs->erase(it);
    }
    if (destroy_) input->destroy();
}

void VzAction::removeAll(bool destroy_) {
    if (!inputs) return;
    auto& list = *inputs;
    while (!list.empty()) {
        const Ref<VzActionInput> input = list.back();
        // The entry leaves the list before its destroy runs, so that call never finds it still
        // bound.
        list.pop_back();
        if (destroy_ && input) input->destroy();
    }
}

bool VzAction::match(const VzAction& other) const noexcept {
    return name == other.name && steamHandle == other.steamHandle;
}

} // namespace vudizi::input::actions
