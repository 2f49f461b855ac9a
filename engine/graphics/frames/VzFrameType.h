/*
 * Tells frames with pixels to draw from frames without any.
 */
#pragma once

#include <cstdint>

namespace vudizi::graphics::frames {

enum class VzFrameType : int32_t { REGULAR = 0, EMPTY = 2 };

} // namespace vudizi::graphics::frames
