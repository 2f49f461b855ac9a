/*
 * Builds the crowd sprite from its table entry, alternates its two dances, and can replace both
 * with other frames of the same atlas.
 */
#include "source/play/BackgroundGirls.h"

#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "source/play/TableAnimations.h"

namespace game {

void BackgroundGirls::construct(double x, double y) {
    VzSprite::construct(x, y);
    const table::PropEntry& prop = table::kBackgroundGirls;
    set_frames(TableAnimations::loadAtlas(prop.atlas, prop.library));
    TableAnimations::add(*animation, prop.animations);
    animation->play("danceLeft");
}

void BackgroundGirls::getScared() {
    // Reuses the names danceLeft and danceRight, so dance() works on without a branch.
    TableAnimations::add(*animation, table::kBackgroundGirlsScared.animations);
    dance();
}

void BackgroundGirls::dance() {
    danceDir = !danceDir;
    animation->play(danceDir ? "danceRight" : "danceLeft", true);
}

} // namespace game
