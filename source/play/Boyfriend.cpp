/*
 * Runs the player-side rules for hold time, misses and death on top of the base character's
 * update.
 */
#include "source/play/Boyfriend.h"

#include <utility>

namespace game {

void Boyfriend::construct(double x, double y, std::optional<std::string> character) {
    stunned = false;
    Character::construct(x, y, std::move(character), true);
}

void Boyfriend::update(double elapsed) {
    if (!debugMode) {
        // Character::update leaves the timer alone for ids starting with "bf", so it is counted
        // here.
        if (currentAnimationName().starts_with("sing"))
            holdTimer += elapsed;
        else
            holdTimer = 0;
        if (currentAnimationName().ends_with("miss") && currentAnimationFinished())
            playAnim("idle", true, false, 10);
        if (currentAnimationName() == "firstDeath" && currentAnimationFinished()) playAnim("deathLoop");
    }
    Character::update(elapsed);
}

} // namespace game
