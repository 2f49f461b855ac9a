/*
 * Keeps an animation's current frame position and passes changes on to the controller, which owns
 * the animation and is held here by plain pointer.
 */
#include "engine/sprites/animation/VzBaseAnimation.h"

#include "engine/sprites/animation/VzAnimationController.h"

namespace vudizi::animation {

void VzBaseAnimation::construct(VzAnimationController* newParent, std::optional<std::string> newName) {
    parent = newParent;
    name = std::move(newName);
    curIndex = 0;
}

int32_t VzBaseAnimation::set_curIndex(int32_t value) {
    curIndex = value;
    // An animation that is not the playing one keeps its index without moving the sprite.
    if (parent && parent->get_curAnim().get() == this) parent->set_frameIndex(value);
    return value;
}

void VzBaseAnimation::destroy() {
    parent = nullptr;
    name = std::nullopt;
}

void VzBaseAnimation::update(double) {}

Ref<VzBaseAnimation> VzBaseAnimation::clone(VzAnimationController*) { return nullptr; }

} // namespace vudizi::animation
