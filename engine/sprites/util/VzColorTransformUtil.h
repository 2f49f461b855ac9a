/*
 * Declares stateless helpers that set or test the multipliers and offsets of a platform colour
 * transform.
 */
#pragma once

#include "platform/display/ColorTransform.h"

#include <cstdint>

namespace vudizi::util {

// Tests compare exactly, so a NaN counts as a change that has to be applied.
class VzColorTransformUtil {
public:
    // The returned reference is the argument itself, valid only as long as that object lives.
    static platform::ColorTransform& setMultipliers(platform::ColorTransform& transform, double red,
                                                    double green, double blue, double alpha);
    static platform::ColorTransform& setOffsets(platform::ColorTransform& transform, int32_t red,
                                                int32_t green, int32_t blue, int32_t alpha);
    // Looks at multipliers alone; a tint made purely with offsets needs the offset tests as well.
    [[nodiscard]] static bool hasRGBMultipliers(const platform::ColorTransform& transform);
    [[nodiscard]] static bool hasRGBAMultipliers(const platform::ColorTransform& transform);
    [[nodiscard]] static bool hasRGBOffsets(const platform::ColorTransform& transform);
    [[nodiscard]] static bool hasRGBAOffsets(const platform::ColorTransform& transform);
};

} // namespace vudizi::util
