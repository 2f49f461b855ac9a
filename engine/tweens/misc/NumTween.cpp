/*
 * Computes start plus range times scale after each base update and hands the number to the
 * optional function.
 */
#include "engine/tweens/misc/NumTween.h"

#include <utility>

namespace vudizi::tweens::misc {

NumTween& NumTween::tween(double fromValue, double toValue, double tweenDuration,
                          Delegate<void(double)> tweenFunction) {
    value = _start = fromValue;
    _range = toValue - fromValue;
    duration = tweenDuration;
    _tweenFunction = std::move(tweenFunction);
    start();
    return *this;
}

void NumTween::destroy() {
    VzTween::destroy();
    _tweenFunction = nullptr;
}

void NumTween::update(double elapsed) {
    VzTween::update(elapsed);
    value = _start + _range * scale;
    if (!_tweenFunction) return;
    // Called through a copy, because the function may destroy the tween, which clears the member
    // while the call is still running.
    const Delegate<void(double)> function = _tweenFunction;
    function(value);
}

} // namespace vudizi::tweens::misc
