/*
 * Turns stage events into button states and, once per step, into press positions and swipes.
 * Events only call pressEvent or releaseEvent; update advances the state and then acts on it. A
 * press stores where and when it began, and the release pairs that with the current position in a
 * new swipe.
 */
#include "engine/input/VzMouseButton.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzMouse.h"
#include "engine/input/VzMouseButtonID.h"
#include "engine/input/VzSwipe.h"

namespace vudizi::input {

void VzMouseButton::construct(int32_t ID_) {
    ID = ID_;
    justPressedPosition = math::VzPoint::get();
    justPressedTimeInTicks = -1;
}

// Events are dropped while the global mouse is missing or disabled, for both press and release.
void VzMouseButton::onDown(platform::Event&) {
    if (VzG::mouse && VzG::mouse->enabled) pressEvent();
}

void VzMouseButton::onUp(platform::Event&) {
    if (VzG::mouse && VzG::mouse->enabled) releaseEvent();
}

void VzMouseButton::update() {
    // The base update comes first, so the tests below see the state that holds for this step.
    VzInput::update();
    const auto& mouse = VzG::mouse;
    if (!mouse) return;
    if (current == VzInputState::JUST_PRESSED) {
        if (justPressedPosition) justPressedPosition->set(mouse->screenX, mouse->screenY);
        justPressedTimeInTicks = VzG::game ? VzG::game->ticks : 0;
    } else if (current == VzInputState::JUST_RELEASED) {
        // The swipe starts at this button's own point, not a copy.
        VzG::swipes.push_back(make<VzSwipe>(ID, justPressedPosition,
                                            mouse->getScreenPosition(VzG::camera, math::VzPoint::get()),
                                            justPressedTimeInTicks));
    }
}

void VzMouseButton::destroy() {
    if (justPressedPosition) justPressedPosition->put();
    justPressedPosition = nullptr;
}

// Returns null when there is no mouse, for an unknown ID, and after the mouse has cleared its
// buttons.
Ref<VzMouseButton> VzMouseButton::getByID(int32_t ID) {
    const auto& mouse = VzG::mouse;
    if (!mouse) return nullptr;
    switch (ID) {
    case VzMouseButtonID::LEFT: return mouse->_leftButton;
    case VzMouseButtonID::MIDDLE: return mouse->_middleButton;
    case VzMouseButtonID::RIGHT: return mouse->_rightButton;
    default: return nullptr;
    }
}

} // namespace vudizi::input
