/*
 * Fits the game into the window: from a measured size it derives the game size, the scale and the
 * alignment offset, then moves the game object to that offset. The steps share deviceSize,
 * gameSize, scale and offset, which construct must create before the first measure.
 */
#include "engine/system/scaleModes/BaseScaleMode.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "kit/Numbers.h"

#include <cmath>

namespace vudizi::system::scaleModes {

using util::VzHorizontalAlign;
using util::VzVerticalAlign;

void BaseScaleMode::construct() {
    deviceSize = math::VzPoint::get();
    gameSize = math::VzPoint::get();
    scale = math::VzPoint::get();
    offset = math::VzPoint::get();
    horizontalAlign = VzHorizontalAlign::CENTER;
    verticalAlign = VzVerticalAlign::CENTER;
}

void BaseScaleMode::onMeasure(int32_t width, int32_t height) {
    // The order matters: the scale divides by these dimensions, the offset needs both sizes, and
    // the position needs the offset.
    VzG::width = VzG::initialWidth;
    VzG::height = VzG::initialHeight;
    updateGameSize(width, height);
    updateDeviceSize(width, height);
    updateScaleOffset();
    updateGamePosition();
}

void BaseScaleMode::updateGameSize(int32_t width, int32_t height) { gameSize->set(width, height); }

void BaseScaleMode::updateDeviceSize(int32_t width, int32_t height) { deviceSize->set(width, height); }

void BaseScaleMode::updateScaleOffset() {
    // A game size of 1280 by 960 with initial dimensions of 640 by 480 and a zoom of 1 gives a
    // scale of 2 on both axes.
    scale->set(gameSize->x / (VzG::width * VzG::initialZoom), gameSize->y / (VzG::height * VzG::initialZoom));
    updateOffsetX();
    updateOffsetY();
}

void BaseScaleMode::updateOffsetX() {
    double x = 0;
    // A device width of 805 and a game width of 800 leave 5 over: centred gives 2.5, rounded up to
    // 3, right gives 5, and otherwise x stays 0. With the equal sizes set by this class's own
    // steps, each case gives 0.
    if (horizontalAlign == VzHorizontalAlign::CENTER)
        x = num::ceilInt((deviceSize->x - gameSize->x) * 0.5);
    else if (horizontalAlign == VzHorizontalAlign::RIGHT)
        x = deviceSize->x - gameSize->x;
    offset->set(x, offset->y);
}

void BaseScaleMode::updateOffsetY() {
    double y = 0;
    if (verticalAlign == VzVerticalAlign::CENTER)
        y = num::ceilInt((deviceSize->y - gameSize->y) * 0.5);
    else if (verticalAlign == VzVerticalAlign::BOTTOM)
        y = deviceSize->y - gameSize->y;
    offset->set(offset->x, y);
}

void BaseScaleMode::updateGamePosition() {
    const auto& game = VzG::game;
    if (!game) return;
    game->set_x(offset->x);
    game->set_y(offset->y);
}

VzHorizontalAlign BaseScaleMode::set_horizontalAlign(VzHorizontalAlign value) {
    horizontalAlign = value;
    // Before construct there is no offset, so the value is just stored, and construct then resets
    // it to CENTER.
    if (offset) {
        updateOffsetX();
        updateGamePosition();
    }
    return value;
}

VzVerticalAlign BaseScaleMode::set_verticalAlign(VzVerticalAlign value) {
    verticalAlign = value;
    if (offset) {
        updateOffsetY();
        updateGamePosition();
    }
    return value;
}

} // namespace vudizi::system::scaleModes
