#pragma once

#include <cstdint>

namespace game {

class ConvertScore {
public:
    // The points of a hit, always on the default 166 ms window.
    [[nodiscard]] static int32_t convertScore(double noteDiff);
};

} // namespace game
