/*
 * Kills the members of the current selection and, when asked, also empties their slots throughout
 * the current state's group tree. The Delete key is answered without asking whether this tool is
 * active, while activation does the job at once and then sets the active tool to null. Both routes
 * meet in doDeletion, which drops the selection once its members are dealt with.
 */
#include "engine/system/debug/interaction/tools/Eraser.h"

#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzG.h"
#include "engine/game/VzState.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/debug/interaction/Interaction.h"

#include <vector>

namespace vudizi::system::debug::interaction::tools {

namespace {

// Empties the item's slot (the gap stays) in the group kinds the engine builds states from.
template <class T> bool eraserClearSlot(group::VzBaseGroup& group, const VzBasic* item) {
    // The result tells whether the group is of this kind, not whether the item was found, so the
    // caller stops trying other kinds after the first match.
    auto* typed = dynamic_cast<group::VzTypedGroup<T>*>(&group);
    if (!typed) return false;
    for (Ref<T>& member : typed->members)
        if (member.get() == item) typed->remove(Ref<T>(member));
    return true;
}

} // namespace

Tool* Eraser::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Eraser";
    return this;
}

void Eraser::update() {
    if (_brain && _brain->keyJustPressed(Interaction::KEY_DELETE))
        doDeletion(_brain->keyPressed(Interaction::KEY_SHIFT));
}

void Eraser::activate() {
    doDeletion(_brain->keyPressed(Interaction::KEY_SHIFT));
    _brain->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool remove) {
    if (!_brain || !_brain->selectedItems) return;
    findAndDelete(*_brain->selectedItems, remove);
    _brain->clearSelection();
}

void Eraser::findAndDelete(const group::VzBaseGroup& group, bool remove) {
    // Working on a list of owning references keeps each member alive and the walk steady while
    // kills and removals go on.
    std::vector<Ref<VzBasic>> members;
    for (int32_t i = 0; i < group.length; ++i)
        if (VzBasic* m = group.basicMemberAt(i)) members.emplace_back(m);
    const Ref<VzState> state = VzG::get_state();
    for (const Ref<VzBasic>& member : members) {
        // Members that are themselves groups are passed over, neither killed nor removed.
        if (group::VzBaseGroup::resolveGroup(member.get())) continue;
        member->kill();
        if (remove && state) removeFromMemory(member.get(), *state);
    }
}

void Eraser::removeFromMemory(const VzBasic* item, group::VzBaseGroup& group) {
    for (int32_t i = 0; i < group.length; ++i) {
        VzBasic* member = group.basicMemberAt(i);
        if (!member) continue;
        if (auto* inner = dynamic_cast<group::VzBaseGroup*>(member)) {
            // Holds the nested group for as long as the recursion runs inside it.
            const Ref<VzBasic> hold(inner);
            removeFromMemory(item, *inner);
        }
        if (member == item) {
            if (!eraserClearSlot<VzBasic>(group, item) && !eraserClearSlot<VzObject>(group, item))
                (void)eraserClearSlot<VzSprite>(group, item);
        }
    }
}

} // namespace vudizi::system::debug::interaction::tools
