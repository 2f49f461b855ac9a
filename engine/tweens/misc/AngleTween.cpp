/*
 * Interpolates from _start by _range times the scale that VzTween::update() leaves behind, and
 * passes the result to the sprite if there is one.
 */
#include "engine/tweens/misc/AngleTween.h"

#include "engine/core/VzObject.h"
#include "engine/core/VzPath.h"

#include <cmath>

namespace vudizi::tweens::misc {

AngleTween::AngleTween() = default;
AngleTween::~AngleTween() = default;

AngleTween& AngleTween::tween(double fromAngle, double toAngle, double tweenDuration,
                              const Ref<VzObject>& target) {
    angle = _start = fromAngle;
    _range = toAngle - fromAngle;
    duration = tweenDuration;
    sprite = target;
    if (sprite) sprite->set_angle(std::fmod(angle, 360));
    start();
    return *this;
}

void AngleTween::update(double elapsed) {
    VzTween::update(elapsed);
    angle = _start + _range * scale;
    // fmod keeps the sign: 450 reaches the sprite as 90 and -450 as -90, while angle itself stays
    // 450 or -450.
    if (sprite) sprite->set_angle(std::fmod(angle, 360));
}

bool AngleTween::isTweenOf(const Dynamic& object, std::optional<std::string_view> field) const {
    return sprite && object.getObject() == sprite.get() && (!field || *field == "angle");
}

void AngleTween::destroy() {
    VzTween::destroy();
    sprite = nullptr;
}

} // namespace vudizi::tweens::misc
