/*
 * Builds a stage dancer from its table entry and flips it between two dances, restarting the
 * chosen one on each call.
 */
#include "source/play/BackgroundDancer.h"

#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "source/play/TableAnimations.h"

namespace game {

void BackgroundDancer::construct(double x, double y) {
    VzSprite::construct(x, y);
    const table::PropEntry& prop = table::kBackgroundDancer;
    set_frames(TableAnimations::loadAtlas(prop.atlas, prop.library));
    TableAnimations::add(*animation, prop.animations);
    animation->play("danceLeft");
    set_antialiasing(true);
}

void BackgroundDancer::dance() {
    // The flag starts out false, so the first call plays danceRight.
    danceDir = !danceDir;
    animation->play(danceDir ? "danceRight" : "danceLeft", true);
}

} // namespace game
