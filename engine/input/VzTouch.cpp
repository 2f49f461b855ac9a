/*
 * Keeps one finger's position and press state, and adds a swipe when it lifts. Touch events set
 * the position through setXY, while update advances the input and acts on a fresh press or
 * release. Recycle lets the same object serve another finger.
 */
#include "engine/input/VzTouch.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzSwipe.h"

namespace vudizi::input {

void VzTouch::construct(int32_t x_, int32_t y_, int32_t pointID) {
    input = make<VzInput>(pointID);
    flashPoint = platform::Point(0, 0);
    justPressedPosition = math::VzPoint::get();
    justPressedTimeInTicks = -1;
    setXY(x_, y_);
}

// Goes from stage to game coordinates, then through the pointer conversion that refreshes the view
// and world fields.
void VzTouch::setXY(int32_t x_, int32_t y_) {
    flashPoint = platform::Point(x_, y_);
    if (const auto& game = VzG::game) flashPoint = game->globalToLocal(flashPoint);
    setGlobalScreenPositionUnsafe(flashPoint.x, flashPoint.y);
}

// The press position and time are left alone; the next press overwrites them in update.
void VzTouch::recycle(int32_t x_, int32_t y_, int32_t pointID) {
    setXY(x_, y_);
    if (!input) return;
    input->ID = pointID;
    input->reset();
}

void VzTouch::update() {
    // A destroyed touch has no input, so a late update does nothing.
    if (!input) return;
    input->update();
    if (input->current == VzInputState::JUST_PRESSED) {
        if (justPressedPosition) justPressedPosition->set(screenX, screenY);
        justPressedTimeInTicks = VzG::game ? VzG::game->ticks : 0;
    } else if (input->current == VzInputState::JUST_RELEASED) {
        // The swipe starts at the touch's own point, not a copy.
        VzG::swipes.push_back(make<VzSwipe>(input->ID, justPressedPosition,
                                            getScreenPosition(VzG::camera, math::VzPoint::get()),
                                            justPressedTimeInTicks));
    }
}

void VzTouch::destroy() {
    input = nullptr;
    if (justPressedPosition) justPressedPosition->put();
    justPressedPosition = nullptr;
}

} // namespace vudizi::input
