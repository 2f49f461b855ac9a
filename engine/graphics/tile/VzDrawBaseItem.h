#pragma once

#include <cstdint>

namespace vudizi::graphics::tile {

// One batch of a camera's frame; the frame loop resets the count of batches drawn.
class VzDrawBaseItem {
public:
    static inline int32_t drawCalls = 0;
};

} // namespace vudizi::graphics::tile
