#pragma once

namespace vudizi::ui {

// Where a bar's filled part starts and which way it grows.
enum class VzBarFillDirection {
    LEFT_TO_RIGHT,
    RIGHT_TO_LEFT,
    TOP_TO_BOTTOM,
    BOTTOM_TO_TOP,
    HORIZONTAL_INSIDE_OUT,
    HORIZONTAL_OUTSIDE_IN,
    VERTICAL_INSIDE_OUT,
    VERTICAL_OUTSIDE_IN,
};

} // namespace vudizi::ui
