#pragma once

namespace platform {

// Where unscaled stage content sits in the window; the layer keeps the stage's origin at the
// window's top left for every value.
enum class StageAlign { BOTTOM, BOTTOM_LEFT, BOTTOM_RIGHT, LEFT, RIGHT, TOP, TOP_LEFT, TOP_RIGHT };

} // namespace platform
