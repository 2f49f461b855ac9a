/*
 * Sets the starting size; both values are shared and can be changed.
 */
#include "source/rhythm/GameDimensions.h"

namespace game {

int32_t GameDimensions::width = 1280;
int32_t GameDimensions::height = 720;

} // namespace game
