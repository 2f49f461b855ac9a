#pragma once

#include "engine/core/VzColor.h"
#include "engine/tweens/VzTween.h"
#include "kit/ClassInfo.h"

namespace vudizi {
class VzObject;
}

namespace vudizi::tweens::misc {

// Blends a sprite's colour and alpha from one colour to another, channel by channel. The
// sprite's "color" and "alpha" members are looked up once, when the tween is set up, and
// written through their setters.
class ColorTween : public VzTween {
public:
    util::VzColor color;
    util::VzColor startColor;
    util::VzColor endColor;
    Ref<VzObject> sprite;

    ColorTween();
    ~ColorTween() override;
    ColorTween& tween(double duration, util::VzColor fromColor, util::VzColor toColor,
                      const Ref<VzObject>& sprite = nullptr);
    void destroy() override;
    void update(double elapsed) override;
    [[nodiscard]] bool isTweenOf(const Dynamic& object,
                                 std::optional<std::string_view> field = std::nullopt) const override;

protected:
    const FieldInfo* _colorField = nullptr;
    const FieldInfo* _alphaField = nullptr;
};

} // namespace vudizi::tweens::misc
