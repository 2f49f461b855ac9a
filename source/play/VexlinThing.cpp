/*
 * After the normal sprite update, turns the sprite invisible whenever its current animation is
 * finished; without animations it does nothing more.
 */
#include "source/play/VexlinThing.h"

#include "engine/sprites/animation/VzAnimationController.h"

namespace game {

void VexlinThing::construct(double x, double y) { VzSprite::construct(x, y); }

void VexlinThing::update(double elapsed) {
    VzSprite::update(elapsed);
    if (!animation) return;
    const auto& current = animation->get_curAnim();
    if (current && current->finished) set_visible(false);
}

} // namespace game
