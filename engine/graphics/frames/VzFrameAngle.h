#pragma once

#include <cstdint>

namespace vudizi::graphics::frames {

// How a frame's pixels lie turned in its sheet, in degrees.
enum class VzFrameAngle : int32_t { ANGLE_0 = 0, ANGLE_90 = 90, ANGLE_NEG_90 = -90 };

} // namespace vudizi::graphics::frames
