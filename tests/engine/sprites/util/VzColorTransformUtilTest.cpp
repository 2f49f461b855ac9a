/*
 * Checks that the setters write all eight numbers of a colour transform, and that the queries
 * report multipliers other than 1 and offsets other than 0, with or without alpha.
 */
#include "engine/sprites/util/VzColorTransformUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::ColorTransform;
using vudizi::util::VzColorTransformUtil;

TEST(VzColorTransformUtil, SettersFillTheEightNumbers) {
    ColorTransform t;
    // The setter returns its own argument, so calls can be chained.
    ColorTransform& same = VzColorTransformUtil::setMultipliers(t, 0.5, 0.25, 2, 0.75);
    EXPECT_EQ(&same, &t);
    VzColorTransformUtil::setOffsets(t, 1, -2, 3, -255);
    EXPECT_EQ(t, ColorTransform(0.5, 0.25, 2, 0.75, 1, -2, 3, -255));
}

TEST(VzColorTransformUtil, TestsTable) {
    struct Case {
        ColorTransform t;
        bool rgbMul, rgbaMul, rgbOff, rgbaOff;
    };
    // NaN is unequal to every number, so it counts as a change: in the last row the red multiplier
    // sets both multiplier answers, while the alpha offset sets only the RGBA one.
    const double nan = std::nan("");
    const Case cases[] = {
        {ColorTransform(), false, false, false, false},
        {ColorTransform(1, 1, 1, 0.5), false, true, false, false},
        {ColorTransform(1, 0.9, 1, 1), true, true, false, false},
        {ColorTransform(1, 1, 1, 1, 0, 0, 0, 10), false, false, false, true},
        {ColorTransform(1, 1, 1, 1, 0, 0, -1, 0), false, false, true, true},
        {ColorTransform(nan, 1, 1, 1, 0, 0, 0, nan), true, true, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VzColorTransformUtil::hasRGBMultipliers(c.t), c.rgbMul);
        EXPECT_EQ(VzColorTransformUtil::hasRGBAMultipliers(c.t), c.rgbaMul);
        EXPECT_EQ(VzColorTransformUtil::hasRGBOffsets(c.t), c.rgbOff);
        EXPECT_EQ(VzColorTransformUtil::hasRGBAOffsets(c.t), c.rgbaOff);
    }
}
