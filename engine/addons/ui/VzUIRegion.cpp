/*
 * Makes an invisible rectangle from a transparent pixel, setting the size after the pixel exists
 * so that the requested width and height remain.
 */
#include "engine/addons/ui/VzUIRegion.h"

#include <algorithm>

namespace vudizi::addons::ui {

void VzUIRegion::construct(double newX, double newY, double width, double height) {
    broadcastToVzUI = true;
    VzSprite::construct(newX, newY);
    makeGraphic(1, 1, 0x00000000);
    set_width(std::max(width, 1.0));
    set_height(std::max(height, 1.0));
}

void VzUIRegion::resize(double width, double height) {
    set_width(width);
    set_height(height);
}

} // namespace vudizi::addons::ui
