/*
 * Draws a bar by scaling a small white image, so a change of axis, length or thickness never
 * redraws pixels. The setters and resize all end in refresh, which recomputes scale and hitbox.
 */
#include "engine/addons/ui/VzUILine.h"

namespace vudizi::addons::ui {

void VzUILine::construct(int32_t newX, int32_t newY, LineAxis newAxis, double newLength, double newThickness,
                         util::VzColor newColor) {
    // set_axis below already refreshes, before the real length and thickness are stored, so it
    // needs valid values here.
    axis = LineAxis::HORIZONTAL;
    length = 10;
    thickness = 1;
    VzUISprite::construct(newX, newY);
    makeGraphic(2, 2, util::argb(0xFFFFFFFFu));
    set_color(newColor);
    set_axis(newAxis);
    set_length(newLength);
    set_thickness(newThickness);
}

LineAxis VzUILine::set_axis(LineAxis value) {
    axis = value;
    refresh();
    return axis;
}

double VzUILine::set_length(double value) {
    length = value;
    refresh();
    return length;
}

double VzUILine::set_thickness(double value) {
    thickness = value;
    refresh();
    return thickness;
}

void VzUILine::refresh() {
    // The image is 2 pixels wide and high, hence the halves: length 100 and thickness 4 give
    // scales 50 and 2.
    if (axis == LineAxis::HORIZONTAL)
        scale->set(length / 2, thickness / 2);
    else
        scale->set(thickness / 2, length / 2);
    updateHitbox();
}

void VzUILine::resize(double width, double height) {
    if (axis == LineAxis::HORIZONTAL) {
        set_length(width);
        set_thickness(height);
    } else {
        set_length(height);
        set_thickness(width);
    }
}

} // namespace vudizi::addons::ui
