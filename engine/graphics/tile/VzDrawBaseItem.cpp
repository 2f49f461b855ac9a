#include "engine/graphics/tile/VzDrawBaseItem.h"

#include "engine/graphics/VzGraphic.h"

namespace vudizi::graphics::tile {

int32_t VzDrawBaseItem::blendToInt(const std::optional<platform::BlendMode>&) { return 0; }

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
