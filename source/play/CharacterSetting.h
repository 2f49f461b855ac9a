#pragma once

#include <cstdint>

namespace game {

// Where and how large one story-menu figure is drawn: a drawing offset, a size factor and its
// mirroring.
class CharacterSetting {
public:
    int32_t x = 0;
    int32_t y = 0;
    double scale = 1.0;
    bool flipped = false;

    CharacterSetting(int32_t x = 0, int32_t y = 0, double scale = 1.0, bool flipped = false);
};

} // namespace game
