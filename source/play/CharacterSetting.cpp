/*
 * Stores the constructor's four drawing values unchanged, without checking their ranges.
 */
#include "source/play/CharacterSetting.h"

namespace game {

CharacterSetting::CharacterSetting(int32_t x, int32_t y, double scale, bool flipped)
    : x(x), y(y), scale(scale), flipped(flipped) {}

} // namespace game
