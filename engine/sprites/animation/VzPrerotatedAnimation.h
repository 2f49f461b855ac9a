#pragma once

#include "engine/sprites/animation/VzBaseAnimation.h"

namespace vudizi::animation {

// Picks the frame of a pre-rotated sheet from the sprite's angle.
class VzPrerotatedAnimation : public VzBaseAnimation {
public:
    static constexpr const char* PREROTATED = "prerotated_animation";

    void construct(VzAnimationController* parent, double baked);

    int32_t rotations = 0;
    double baked = 0;
    double angle = 0;

    double set_angle(double value);
    int32_t set_curIndex(int32_t value) override;
    Ref<VzBaseAnimation> clone(VzAnimationController* parent) override;
};

} // namespace vudizi::animation
