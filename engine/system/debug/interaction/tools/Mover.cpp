/*
 * Drags the selected objects by the distance the pointer covered since the previous update. The
 * press that starts a drag moves nothing; later updates with the pointer held apply the
 * difference, and the release ends the drag.
 */
#include "engine/system/debug/interaction/tools/Mover.h"

#include "engine/system/debug/interaction/Interaction.h"
#include "engine/system/debug/interaction/tools/GraphicMoverTool.h"
#include "engine/system/debug/interaction/tools/Pointer.h"

namespace vudizi::system::debug::interaction::tools {

Tool* Mover::init(Interaction* brain) {
    Tool::init(brain);
    _lastCursorPosition->set(brain->vudiziPointer->x, brain->vudiziPointer->y);
    _name = "Mover";
    _shortcut = "Shift";
    setButton(GraphicMoverTool::bitmapClass());
    setCursor(make<GraphicMoverTool>(0, 0));
    return this;
}

void Mover::update() {
    if (!_brain || !(isActive() || _brain->keyPressed(Interaction::KEY_SHIFT))) return;
    if (_brain->pointerPressed) {
        if (_dragging)
            doDragging();
        else
            startDragging();
    } else if (_brain->pointerJustReleased) {
        stopDragging();
    }
    // Must come after doDragging, which needs the previous position: from x 100 to x 104 the
    // members move by 4.
    _lastCursorPosition->set(_brain->vudiziPointer->x, _brain->vudiziPointer->y);
}

void Mover::startDragging() {
    if (_dragging) return;
    _dragging = true;
    // When borrowed through Shift, the drag calls off the Pointer's rectangle, so the release does
    // not alter the selection.
    if (!isActive())
        if (auto* pointer = dynamic_cast<Pointer*>(_brain->get_activeTool())) pointer->cancelSelection();
}

void Mover::doDragging() {
    const double dx = _brain->vudiziPointer->x - _lastCursorPosition->x;
    const double dy = _brain->vudiziPointer->y - _lastCursorPosition->y;
    for (const Ref<VzObject>& member : _brain->selectedItems->members) {
        if (!member) continue;
        member->x += dx;
        member->y += dy;
    }
}

} // namespace vudizi::system::debug::interaction::tools
