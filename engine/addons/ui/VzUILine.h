#pragma once

#include "engine/addons/ui/LineAxis.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/core/VzColor.h"

#include <cstdint>

namespace vudizi::addons::ui {

// A bar of one colour: a 2 by 2 white image tinted and scaled to length by thickness.
class VzUILine : public VzUISprite {
public:
    LineAxis axis = LineAxis::HORIZONTAL;
    double length = 10;
    double thickness = 1;

    VzUILine() = default;
    ~VzUILine() override = default;
    void construct(int32_t x, int32_t y, LineAxis axis, double length, double thickness, util::VzColor color);

    LineAxis set_axis(LineAxis value);
    double set_length(double value);
    double set_thickness(double value);
    void refresh();
    // Horizontal: the width is the length; vertical: the height is.
    void resize(double width, double height) override;
};

} // namespace vudizi::addons::ui
