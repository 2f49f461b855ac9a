/*
 * Supplies what batches have in common: dropping the graphic and the links, and counting a draw.
 * Derived render methods call the base one last, so a batch skipped early is not counted.
 */
#include "engine/graphics/tile/VzDrawBaseItem.h"

#include "engine/graphics/VzGraphic.h"

namespace vudizi::graphics::tile {

void VzDrawBaseItem::reset() {
    graphics = nullptr;
    antialiasing = false;
    nextTyped = nullptr;
    next = nullptr;
}

void VzDrawBaseItem::dispose() {
    graphics = nullptr;
    next = nullptr;
    type = VzDrawItemType::TILES;
    nextTyped = nullptr;
}

void VzDrawBaseItem::render(VzCamera&) { ++drawCalls; }

void VzDrawBaseItem::addQuad(const frames::VzFrame&, const math::VzMatrix&, const platform::ColorTransform*) {
}

} // namespace vudizi::graphics::tile
