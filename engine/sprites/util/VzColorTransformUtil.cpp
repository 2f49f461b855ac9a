/*
 * Fills a colour transform in one call and tells whether it would change anything. The setters
 * write into the caller's object and hand the same one back, so calls can be nested. The tests
 * compare against the neutral values, 1 for multipliers and 0 for offsets, and the alpha versions
 * build on the colour-only ones.
 */
#include "engine/sprites/util/VzColorTransformUtil.h"

namespace vudizi::util {

// Leaves the offsets as they were; reset them separately when reusing a transform.
platform::ColorTransform& VzColorTransformUtil::setMultipliers(platform::ColorTransform& transform,
                                                               double red, double green, double blue,
                                                               double alpha) {
    transform.redMultiplier = red;
    transform.greenMultiplier = green;
    transform.blueMultiplier = blue;
    transform.alphaMultiplier = alpha;
    return transform;
}

platform::ColorTransform& VzColorTransformUtil::setOffsets(platform::ColorTransform& transform, int32_t red,
                                                           int32_t green, int32_t blue, int32_t alpha) {
    transform.redOffset = red;
    transform.greenOffset = green;
    transform.blueOffset = blue;
    transform.alphaOffset = alpha;
    return transform;
}

// Ignores alpha, so a transform that only fades, such as 1, 1, 1, 0.5, gives false here and true
// in hasRGBAMultipliers.
bool VzColorTransformUtil::hasRGBMultipliers(const platform::ColorTransform& t) {
    return !(t.redMultiplier == 1) || !(t.greenMultiplier == 1) || !(t.blueMultiplier == 1);
}

bool VzColorTransformUtil::hasRGBAMultipliers(const platform::ColorTransform& t) {
    return hasRGBMultipliers(t) || !(t.alphaMultiplier == 1);
}

bool VzColorTransformUtil::hasRGBOffsets(const platform::ColorTransform& t) {
    return !(t.redOffset == 0) || !(t.greenOffset == 0) || !(t.blueOffset == 0);
}

bool VzColorTransformUtil::hasRGBAOffsets(const platform::ColorTransform& t) {
    return hasRGBOffsets(t) || !(t.alphaOffset == 0);
}

} // namespace vudizi::util
