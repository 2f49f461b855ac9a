/*
 * Sizes the game picture so that it keeps the ratio of VzG::width to VzG::height.
 */
#include "engine/system/scaleModes/RatioScaleMode.h"

#include "engine/core/VzG.h"
#include "kit/Numbers.h"

namespace vudizi::system::scaleModes {

void RatioScaleMode::updateGameSize(int32_t width, int32_t height) {
    const double ratio = static_cast<double>(VzG::width) / VzG::height;
    const double realRatio = static_cast<double>(width) / height;
    // An 800x400 game in a 1000x1000 window compares 2 with 1 and becomes 1000x500; fillScreen
    // flips the choice and gives 2000x1000.
    bool fitWidth = ratio > realRatio;
    if (fillScreen) fitWidth = !fitWidth;
    if (fitWidth) {
        gameSize->set(width, gameSize->y);
        gameSize->set(gameSize->x, num::floorInt(gameSize->x / ratio));
    } else {
        gameSize->set(gameSize->x, height);
        gameSize->set(num::floorInt(gameSize->y * ratio), gameSize->y);
    }
}

} // namespace vudizi::system::scaleModes
