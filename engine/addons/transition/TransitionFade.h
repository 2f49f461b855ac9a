#pragma once

#include "engine/addons/transition/TransitionEffect.h"

#include <cstdint>
#include <string>

namespace platform {
class BitmapData;
}
namespace vudizi::math {
class VzRect;
}
namespace vudizi::tweens {
class VzTween;
}

namespace vudizi::addons::transition {

// A single cover sprite over the region, faded in or out (no direction) or slid across it with a
// soft leading edge (straight or diagonal directions) by one tween.
class TransitionFade : public TransitionEffect {
public:
    Ref<VzSprite> back;
    std::string tweenStr;
    std::string tweenStr2;
    double tweenValStart = 0;
    double tweenValStart2 = 0;
    double tweenValEnd = 0;
    double tweenValEnd2 = 0;

    TransitionFade();
    ~TransitionFade() override;
    void construct(const Ref<TransitionData>& data);

    void start(int32_t status) override;
    void destroy() override;

    void finishTween(tweens::VzTween& tween);
    [[nodiscard]] Ref<VzSprite> makeSprite(double dx, double dy, const math::VzRect& region);
    // The diagonal cover: three times the game size, the colour over its left and top thirds,
    // its lower-right block fading out along the diagonal.
    [[nodiscard]] Ref<platform::BitmapData> getGradient();
    void setTweenValues(int32_t status, double dx, double dy);

private:
    void setBackValue(const std::string& name, double value);
};

} // namespace vudizi::addons::transition
