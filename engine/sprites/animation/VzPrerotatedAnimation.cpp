/*
 * Turns the sprite's angle into a frame of a sheet with one frame per `baked` degrees; construct
 * must run first, as it works out the `rotations` that set_angle wraps by.
 */
#include "engine/sprites/animation/VzPrerotatedAnimation.h"

#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Error.h"

#include <cmath>

namespace vudizi::animation {

void VzPrerotatedAnimation::construct(VzAnimationController* newParent, double newBaked) {
    angle = 0;
    VzBaseAnimation::construct(newParent, std::string(PREROTATED));
    baked = newBaked;
    const double steps = std::floor(360.0 / newBaked + 0.5);
    // A baked of 0 gives infinity here, so rotations becomes 0 and set_angle throws.
    rotations = std::isfinite(steps) && std::abs(steps) < 2147483647.0 ? static_cast<int32_t>(steps) : 0;
}

double VzPrerotatedAnimation::set_angle(double value) {
    if (std::isnan(value)) throw Error("angle must not be NaN");
    auto a = static_cast<int32_t>(std::floor(std::fmod(value, 360.0)));
    if (a < 0) a += 360;
    if (rotations == 0) throw Error("Mod by 0 Error.");
    // Rounds to the nearest step, then wraps: with baked 22.5 there are 16 rotations, and 350
    // gives 16, which becomes frame 0.
    auto index = static_cast<int32_t>(std::floor(a / baked + 0.5));
    index %= rotations;
    if (index != curIndex) set_curIndex(index);
    angle = value;
    return value;
}

int32_t VzPrerotatedAnimation::set_curIndex(int32_t value) {
    curIndex = value;
    if (parent) parent->set_frameIndex(value);
    return value;
}

Ref<VzBaseAnimation> VzPrerotatedAnimation::clone(VzAnimationController* newParent) {
    return make<VzPrerotatedAnimation>(newParent, baked);
}

} // namespace vudizi::animation
