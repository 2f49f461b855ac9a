/*
 * Turns pointer presses and releases into changes of the window's selection. A press opens a
 * rectangle in world coordinates, each update stretches it to the pointer, and the release looks
 * up the items inside and adds or toggles them. Another tool can call the rectangle off, which
 * leaves the selection as it was.
 */
#include "engine/system/debug/interaction/tools/Pointer.h"

#include "engine/core/VzG.h"
#include "engine/game/VzState.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/debug/interaction/Interaction.h"
#include "engine/system/debug/interaction/tools/GraphicCursorCross.h"

#include <algorithm>

namespace vudizi::system::debug::interaction::tools {

Tool* Pointer::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Pointer";
    setButton(GraphicCursorCross::bitmapClass());
    setCursor(make<GraphicCursorCross>(0, 0));
    return this;
}

void Pointer::update() {
    if (!isActive()) return;
    if (_brain->pointerJustPressed && !_selectionHappening) startSelection();
    if (_selectionHappening) {
        _selectionEndPoint->set(_brain->vudiziPointer->x, _brain->vudiziPointer->y);
        calculateSelectionArea();
    }
    if (_brain->pointerJustReleased) {
        if (_selectionHappening) stopSelection(true);
        if (!_itemsInSelectionArea.empty())
            handleItemAddition(std::vector<Ref<VzObject>>(_itemsInSelectionArea));
        else if (!_brain->keyPressed(Interaction::KEY_CONTROL) && !_selectionCancelled)
            _brain->clearSelection();
    }
}

// Dragging left or up gives a negative size, which is flipped so that x and y are the top-left
// corner. Start (50, 40) and end (20, 60) give width -30, then x 20, y 40, width 30, height 20.
void Pointer::calculateSelectionArea() {
    math::VzRect& area = *_selectionArea;
    area.set(_selectionStartPoint->x, _selectionStartPoint->y,
             _selectionEndPoint->x - _selectionStartPoint->x,
             _selectionEndPoint->y - _selectionStartPoint->y);
    if (area.width < 0) {
        area.width = -area.width;
        area.x -= area.width;
    }
    if (area.height < 0) {
        area.height = -area.height;
        area.y -= area.height;
    }
}

void Pointer::startSelection() {
    _selectionHappening = true;
    _selectionCancelled = false;
    _selectionStartPoint->set(_brain->vudiziPointer->x, _brain->vudiziPointer->y);
    // Emptied here so that a cancelled rectangle leaves no items for the release to handle.
    _itemsInSelectionArea.clear();
}

void Pointer::cancelSelection() {
    if (!_selectionHappening) return;
    _selectionCancelled = true;
    stopSelection(false);
}

void Pointer::stopSelection(bool findItems) {
    if (!_selectionHappening) return;
    // The end point is taken afresh, and the search must run before the area is zeroed below.
    _selectionEndPoint->set(_brain->vudiziPointer->x, _brain->vudiziPointer->y);
    calculateSelectionArea();
    if (findItems)
        Interaction::findItemsWithinState(_itemsInSelectionArea, VzG::get_state().get(), *_selectionArea);
    _selectionHappening = false;
    _selectionArea->set(0, 0, 0, 0);
}

void Pointer::handleItemAddition(const std::vector<Ref<VzObject>>& items) {
    const bool adding = _brain->keyPressed(Interaction::KEY_CONTROL);
    auto& selected = *_brain->selectedItems;
    // Without Control the new items replace the old selection; with it, each item is toggled.
    if (!items.empty() && !adding) _brain->clearSelection();
    for (const Ref<VzObject>& item : items) {
        const bool isSelected =
            std::find(selected.members.begin(), selected.members.end(), item) != selected.members.end();
        if (adding && isSelected)
            selected.remove(item);
        else
            selected.add(item);
    }
}

void Pointer::draw() {
    platform::Graphics* gfx = _brain ? _brain->getDebugGraphics() : nullptr;
    if (!gfx || !_selectionHappening || !VzG::camera) return;
    gfx->lineStyle(0.9, 0xBB0000);
    // The area is in world coordinates, so the scroll is subtracted: x 300 with a scroll of 100 is
    // drawn at 200.
    gfx->drawRect(_selectionArea->x - VzG::camera->scroll->x, _selectionArea->y - VzG::camera->scroll->y,
                  _selectionArea->width, _selectionArea->height);
    Interaction::drawDebugGraphicsToCamera();
}

} // namespace vudizi::system::debug::interaction::tools
