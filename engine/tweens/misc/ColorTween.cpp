/*
 * Blends two packed colours channel by channel with the scale from VzTween::update(), then writes
 * the result to the sprite through the members found in tween().
 */
#include "engine/tweens/misc/ColorTween.h"

#include "engine/core/VzObject.h"
#include "engine/core/VzPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vudizi::tweens::misc {

namespace {

int32_t colorChannel(int32_t color, int shift) { return (static_cast<uint32_t>(color) >> shift) & 0xFF; }

// From 0 to 255 at scale 0.5 gives 127.5, cut to 127. An easing may overshoot: scale 1.2 gives
// 306, which the clamp holds at 255 so that it cannot spill into the neighbouring channel.
int32_t blend(int32_t from, int32_t to, double scale, int shift) {
    const int32_t a = colorChannel(from, shift);
    const int32_t b = colorChannel(to, shift);
    const double value = std::trunc((b - a) * scale + a);
    return static_cast<int32_t>(std::clamp(value, 0.0, 255.0));
}

} // namespace

ColorTween::ColorTween() = default;
ColorTween::~ColorTween() = default;

ColorTween& ColorTween::tween(double tweenDuration, util::VzColor fromColor, util::VzColor toColor,
                              const Ref<VzObject>& target) {
    color = startColor = fromColor;
    endColor = toColor;
    duration = tweenDuration;
    sprite = target;
    // A sprite without one of these members leaves that pointer null, and update() skips the
    // write.
    _colorField = sprite ? findField(*sprite, "color") : nullptr;
    _alphaField = sprite ? findField(*sprite, "alpha") : nullptr;
    start();
    return *this;
}

void ColorTween::update(double elapsed) {
    VzTween::update(elapsed);
    const uint32_t argb = static_cast<uint32_t>(blend(startColor, endColor, scale, 24)) << 24 |
                          static_cast<uint32_t>(blend(startColor, endColor, scale, 16)) << 16 |
                          static_cast<uint32_t>(blend(startColor, endColor, scale, 8)) << 8 |
                          static_cast<uint32_t>(blend(startColor, endColor, scale, 0));
    color = util::VzColor(static_cast<int32_t>(argb));
    if (!sprite) return;
    // Held for the calls: a setter may end the tween and drop the sprite.
    const Ref<VzObject> target = sprite;
    if (_colorField && _colorField->set) _colorField->set(*target, Dynamic(static_cast<int32_t>(color)));
    // The pointer is read after the colour setter has run; if that setter destroyed the tween, it
    // is null and alpha is left alone. The top byte becomes a fraction: 128 gives about 0.502.
    if (_alphaField && _alphaField->setFloat) _alphaField->setFloat(*target, colorChannel(color, 24) / 255.0);
}

bool ColorTween::isTweenOf(const Dynamic& object, std::optional<std::string_view> field) const {
    return sprite && object.getObject() == sprite.get() && (!field || *field == "color");
}

void ColorTween::destroy() {
    VzTween::destroy();
    sprite = nullptr;
    _colorField = nullptr;
    _alphaField = nullptr;
}

} // namespace vudizi::tweens::misc
