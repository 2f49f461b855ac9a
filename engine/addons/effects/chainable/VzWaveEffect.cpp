/*
 * Cuts a bitmap into strips and copies each one, shifted along the chosen axis, into a larger
 * buffer. In apply, stepAt gives the height of the wave and the thickness of the strip at a line,
 * and calculateOffset gives the point of the wave between -1 and 1. The wave travels because
 * update advances _time, which calculateOffset adds to the phase.
 */
#include "engine/addons/effects/chainable/VzWaveEffect.h"

#include "engine/core/VzPoint.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vudizi::addons::effects::chainable {

VzWaveEffect::VzWaveEffect() = default;
VzWaveEffect::~VzWaveEffect() = default;

void VzWaveEffect::construct(std::optional<VzWaveMode> newMode, int32_t newStrength, double newCenter,
                             double newSpeed, int32_t newWavelength,
                             std::optional<VzWaveDirection> newDirection, double interlaceOffset) {
    _flashRect = platform::Rectangle();
    _flashPoint = platform::Point();
    _time = 0;
    offset = math::VzPoint::get();
    mode = newMode.value_or(VzWaveMode::ALL);
    strength = newStrength;
    center = newCenter;
    speed = newSpeed;
    wavelength = newWavelength;
    direction = newDirection.value_or(VzWaveDirection::HORIZONTAL);
    set_interlaceOffset(interlaceOffset);
}

void VzWaveEffect::destroy() {
    if (offset) offset->put();
    offset = nullptr;
    if (_pixels) _pixels->dispose();
    _pixels = nullptr;
}

void VzWaveEffect::update(double elapsed) { _time += elapsed * speed; }

double VzWaveEffect::set_interlaceOffset(double value) {
    // NaN is caught first because std::clamp would let it through.
    _interlaceOffset = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    return _interlaceOffset;
}

// Approximates a sine of the line's phase without calling std::sin. Odd lines can get an extra
// phase: an interlace offset of 0.5 adds half a turn and so mirrors them, while 0 and 1 change
// nothing, 1 being a whole turn.
double VzWaveEffect::calculateOffset(double position) const {
    double phase = 0;
    if (_interlaceOffset != 0 && _interlaceOffset != 1 && static_cast<int64_t>(position) % 2 != 0)
        phase = 2 * std::numbers::pi * _interlaceOffset;
    // A wavelength of 0 would divide by zero: then every line takes the same phase.
    const double along = wavelength != 0 ? position / wavelength : 0;
    // Dividing by pi makes a full turn 2 units long, so even amounts can be taken off without
    // changing the wave.
    double n = (along + _time + phase) * 0.3183098862;
    if (!std::isfinite(n)) return 0;
    // Keep n within -1..1 by taking off the even part of its size.
    if (n > 1) {
        // For 2.5 the ceiling 3 is cut to the even 2, leaving 0.5; for 1.5 it is 2, leaving -0.5.
        n -= static_cast<double>(static_cast<int64_t>(std::ceil(n)) & ~int64_t{1});
    } else if (n < -1) {
        n += static_cast<double>(static_cast<int64_t>(std::ceil(-n)) & ~int64_t{1});
    }
    // This polynomial is 0 at 0 and 1 and peaks at exactly 1 for n = 0.5; the next one is its
    // mirror image for negative n.
    if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + 3.6 * n)));
    return n * (3.1 + n * (-0.5 + n * (-7.2 - 3.6 * n)));
}

VzWaveEffect::Step VzWaveEffect::stepAt(int32_t p, int32_t length) const {
    const double lengthF = length;
    const double middle = center * lengthF;
    switch (mode) {
    case VzWaveMode::START:
        // A centre at 0 leaves no part before it to wave.
        if (p <= middle && middle > 0) return {(1 - p / middle) * strength, 1};
        return {0, length - p};
    case VzWaveMode::END:
        if (p < middle) return {0, std::max(1, static_cast<int32_t>(std::ceil(middle)))};
        // A centre at 1 leaves no part after it to wave.
        if (center >= 1) return {0, length - p};
        return {(1 - (1 - p / lengthF) / (1 - center)) * strength, 1};
    case VzWaveMode::ALL:
    default: return {static_cast<double>(strength), 1};
    }
}

Ref<platform::BitmapData> VzWaveEffect::apply(Ref<platform::BitmapData> bitmap) {
    if (!bitmap) return bitmap;
    const bool horizontal = direction == VzWaveDirection::HORIZONTAL;
    const int32_t padX = horizontal ? strength : 0;
    const int32_t padY = horizontal ? 0 : strength;
    if (offset) offset->set(-padX, -padY);

    const int width = bitmap->width() + 2 * padX;
    const int height = bitmap->height() + 2 * padY;
    if (_pixels && _pixels->width() >= width && _pixels->height() >= height) {
        // Strips land in different places each time, so leftovers of the last wave must go.
        _pixels->fillRect(_pixels->rect(), 0);
    } else {
        if (_pixels) _pixels->dispose();
        _pixels = make<platform::BitmapData>(width, height, true, 0);
    }

    const int32_t length = horizontal ? bitmap->height() : bitmap->width();
    int32_t p = 0;
    while (p < length) {
        const Step step = stepAt(p, length);
        // Adding strength centres the strip in the border: at strength 10 the shift runs from 0 to
        // 20, and a still strip sits at 10.
        const double shift = strength + step.amplitude * calculateOffset(p);
        if (horizontal) {
            _flashRect = platform::Rectangle(0, p, bitmap->width(), step.lines);
            _flashPoint = platform::Point(shift, p);
        } else {
            _flashRect = platform::Rectangle(p, 0, step.lines, bitmap->height());
            _flashPoint = platform::Point(p, shift);
        }
        _pixels->copyPixels(*bitmap, _flashRect, _flashPoint);
        p += step.lines;
    }
    bitmap->dispose();
    // The caller gets a copy it may dispose of, while _pixels stays here for the next call.
    return _pixels->clone();
}

} // namespace vudizi::addons::effects::chainable
