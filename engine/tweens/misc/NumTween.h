#pragma once

#include "engine/tweens/VzTween.h"

namespace vudizi::tweens::misc {

// A number moved from a start to an end value and handed to a function on every update.
class NumTween : public VzTween {
public:
    double value = 0;

    NumTween& tween(double fromValue, double toValue, double duration,
                    Delegate<void(double)> tweenFunction = nullptr);
    void destroy() override;
    void update(double elapsed) override;

protected:
    Delegate<void(double)> _tweenFunction;
    double _start = 0;
    double _range = 0;
};

} // namespace vudizi::tweens::misc
