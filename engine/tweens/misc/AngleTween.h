#pragma once

#include "engine/tweens/VzTween.h"

namespace vudizi {
class VzObject;
}

namespace vudizi::tweens::misc {

// Turns a sprite from one angle to another; the sprite shows the angle modulo 360 while the
// tween's own `angle` runs through the whole range.
class AngleTween : public VzTween {
public:
    // Degrees.
    double angle = 0;
    Ref<VzObject> sprite;

    AngleTween();
    ~AngleTween() override;
    AngleTween& tween(double fromAngle, double toAngle, double duration,
                      const Ref<VzObject>& sprite = nullptr);
    void destroy() override;
    void update(double elapsed) override;
    [[nodiscard]] bool isTweenOf(const Dynamic& object,
                                 std::optional<std::string_view> field = std::nullopt) const override;

protected:
    double _start = 0;
    double _range = 0;
};

} // namespace vudizi::tweens::misc
