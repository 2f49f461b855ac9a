#pragma once

#include <cstdint>

namespace game {

// The nominal game size, which the video sizing reads.
class GameDimensions {
public:
    static int32_t width;
    static int32_t height;
};

} // namespace game
