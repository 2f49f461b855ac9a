#pragma once

#include "engine/addons/ui/XY.h"

#include <cstdint>

namespace vudizi::addons::ui {

// One direction of one analog stick: the stick's pad input id (the left or the right stick),
// the axis, and whether the positive end of it (right, down) is meant.
struct StickInput {
    int32_t id = 0;
    XY axis = XY::X;
    bool positive = false;

    friend bool operator==(const StickInput&, const StickInput&) = default;
};

} // namespace vudizi::addons::ui
