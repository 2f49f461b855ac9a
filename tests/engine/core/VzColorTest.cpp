/*
 * Pins down how a colour packed into one 32-bit integer is built, parsed, mixed, converted between
 * colour models and printed. Expected values are written as alpha, red, green and blue bytes in
 * hexadecimal, which argb turns into the signed form that the colour class compares with. Much of
 * the checking concerns edges: clamping, rounding against truncation, and the NaN values that
 * black produces in some models.
 */
#include "engine/core/VzColor.h"

#include <gtest/gtest.h>

#include <cmath>

using vudizi::util::VzColor;

namespace {

// With alpha at 0x80 or above the literal exceeds the signed range, so it needs this cast;
// 0xFFFFFFFF becomes -1, the value of white.
constexpr int32_t argb(uint32_t v) { return static_cast<int32_t>(v); }

} // namespace

TEST(VzColor, ChannelsClampAndAlphaReadsUnsigned) {
    VzColor c = VzColor::fromRGB(300, -5, 128);
    EXPECT_EQ(c.get_red(), 255);
    EXPECT_EQ(c.get_green(), 0);
    EXPECT_EQ(c.get_blue(), 128);
    EXPECT_EQ(c.get_alpha(), 255);
    EXPECT_EQ(static_cast<int32_t>(VzColor::WHITE), -1);
    // Floating-point channels are rounded: 0.5 * 255 = 127.5 gives 128, which is 0x80.
    VzColor f = VzColor::fromRGBFloat(0.5, 0, 1);
    EXPECT_EQ(f, argb(0xFF8000FF));
    // A channel of 1/255 must come back as 1, a value above 1 clamps to 255 and NaN turns into 0.
    EXPECT_EQ(VzColor::fromRGBFloat(1 / 255.0, 2, NAN).get_red(), 1);
    EXPECT_EQ(VzColor::fromRGBFloat(1 / 255.0, 2, NAN).get_green(), 255);
    EXPECT_EQ(VzColor::fromRGBFloat(1 / 255.0, 2, NAN).get_blue(), 0);
    VzColor w = VzColor::WHITE;
    // The setter returns its argument as given, 999, while the stored channel is clamped to 255.
    EXPECT_EQ(w.set_green(999), 999);
    EXPECT_EQ(w, VzColor::WHITE);
    w.set_alpha(-3);
    EXPECT_EQ(w, argb(0x00FFFFFF));
}

TEST(VzColor, FromString) {
    // Six digits get full alpha, eight bring their own, and other lengths such as four or seven
    // are refused. Digits need a "#" or "0x" prefix, in either case of the x. Names ignore case
    // and surrounding blanks.
    struct Case {
        const char* text;
        std::optional<int32_t> expected;
    } cases[] = {
        {"#ff0000", argb(0xFFFF0000)},
        {"0XFF0000", argb(0xFFFF0000)},
        {"  red ", argb(0xFFFF0000)},
        {"0x80FF0000", argb(0x80FF0000)},
        {"#00000000", 0},
        {"0xFFFF", std::nullopt},
        {"Transparent", 0},
        {"#ff00001", std::nullopt},
        {"ff0000", std::nullopt},
        {"", std::nullopt},
        {"\xff\xfe", std::nullopt},
        {"brown", argb(0xFF8B4513)},
    };
    for (const Case& c : cases) {
        const std::optional<VzColor> got = VzColor::fromString(c.text);
        // This has to be an ASSERT: it stops the test before the expected value is read from an
        // empty optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(static_cast<int32_t>(*got), *c.expected) << c.text;
        }
    }
    EXPECT_EQ(VzColor::colorLookup().size(), 15u);
    EXPECT_EQ(VzColor::colorLookup().front().first, "TRANSPARENT");
}

TEST(VzColor, Arithmetic) {
    // Each channel clamps by itself: 0x80 + 0x80 = 0x100 becomes 0xFF.
    EXPECT_EQ(VzColor::add(argb(0xFF808080), argb(0xFF808080)), argb(0xFFFFFFFF));
    // Red, green and blue stop at 0 instead of wrapping. The result is opaque whatever the two
    // alphas were, and the multiplication below does the same.
    EXPECT_EQ(VzColor::subtract(argb(0x10202020), argb(0x20404040)), argb(0xFF000000));
    EXPECT_EQ(VzColor::multiply(VzColor::WHITE, argb(0x00808080)), argb(0xFF808080));
    const VzColor mid = VzColor::interpolate(VzColor::BLACK, VzColor::WHITE);
    // Interpolation truncates where fromRGBFloat rounds: 255 * 0.5 = 127.5 gives 127, or 0x7F.
    // Alpha is interpolated the same way.
    EXPECT_EQ(mid, argb(0xFF7F7F7F));
    EXPECT_EQ(VzColor::interpolate(argb(0x00000000), argb(0xFF000000), 0.5).get_alpha(), 127);
}

TEST(VzColor, Gradient) {
    // A step count of zero or less gives an empty list, and a single step gives just the first
    // colour.
    EXPECT_TRUE(VzColor::gradient(VzColor::BLACK, VzColor::WHITE, 0).empty());
    EXPECT_TRUE(VzColor::gradient(VzColor::BLACK, VzColor::WHITE, -3).empty());
    const auto one = VzColor::gradient(VzColor::RED, VzColor::BLUE, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], VzColor::RED);
    const auto two = VzColor::gradient(VzColor::RED, VzColor::BLUE, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], VzColor::RED);
    EXPECT_EQ(two[1], VzColor::BLUE);
    // The easing function receives the position from 0 to 1; the middle of three steps is 0.5,
    // eased to 0.25.
    const auto eased = VzColor::gradient(VzColor::BLACK, VzColor::WHITE, 3, [](double t) { return t * t; });
    EXPECT_EQ(eased[1].get_red(), 63); // 255 * 0.25, truncated
}

TEST(VzColor, HsbHslAndCmyk) {
    EXPECT_EQ(VzColor::fromHSB(0, 1, 1), argb(0xFFFF0000));
    EXPECT_EQ(VzColor::fromHSB(120, 1, 1), argb(0xFF00FF00));
    EXPECT_EQ(VzColor::fromHSB(360, 1, 1), VzColor::fromHSB(0, 1, 1));
    // A hue below 0 or a NaN hue matches no sector and gives transparent black, while 360 counts
    // as 0.
    EXPECT_EQ(VzColor::fromHSB(-90, 1, 1), 0);
    EXPECT_EQ(VzColor::fromHSB(NAN, 1, 1), 0);
    EXPECT_EQ(VzColor::fromHSB(240, 1, 1, 0.5), argb(0x800000FF));
    EXPECT_EQ(VzColor::fromHSL(0, 1, 0.5), argb(0xFFFF0000));
    EXPECT_EQ(VzColor::fromCMYK(0, 1, 1, 0), argb(0xFFFF0000));
    EXPECT_EQ(VzColor::fromCMYK(0, 0, 0, 1), argb(0xFF000000));

    EXPECT_EQ(VzColor::RED.get_hue(), 0);
    EXPECT_DOUBLE_EQ(VzColor::BLUE.get_hue(), 240);
    EXPECT_EQ(VzColor::GRAY.get_hue(), 0);
    // Black has no largest channel to divide by, and 1 minus its black share is 0, so these ratios
    // are 0/0.
    EXPECT_TRUE(std::isnan(VzColor::BLACK.get_saturation()));
    EXPECT_TRUE(std::isnan(VzColor::BLACK.get_cyan()));
    EXPECT_TRUE(std::isnan(VzColor::BLACK.get_magenta()));
    EXPECT_TRUE(std::isnan(VzColor::BLACK.get_yellow()));
    EXPECT_EQ(VzColor::BLACK.get_black(), 1);

    // CMYK round-trips every colour; the hue's angle form matches the HSB sectors exactly only
    // on the primary and secondary colours, and stays within a few steps elsewhere.
    for (const VzColor c : {VzColor::ORANGE, VzColor::PURPLE, VzColor::BROWN, VzColor::PINK, VzColor::GRAY})
        EXPECT_EQ(VzColor::fromCMYK(c.get_cyan(), c.get_magenta(), c.get_yellow(), c.get_black()), c)
            << c.toHexString();
    for (const VzColor c : {VzColor::RED, VzColor::LIME, VzColor::BLUE, VzColor::CYAN, VzColor::MAGENTA,
                            VzColor::YELLOW, VzColor::PURPLE}) {
        EXPECT_EQ(VzColor::fromHSB(c.get_hue(), c.get_saturation(), c.get_brightness()), c)
            << c.toHexString();
        // Writing a colour's own hue back must not change it, which also exercises the setter's
        // trip through HSB.
        VzColor copy = c;
        copy.set_hue(copy.get_hue());
        EXPECT_EQ(copy, c) << c.toHexString();
    }
    const VzColor orange = VzColor::fromHSB(VzColor::ORANGE.get_hue(), 1, 1);
    EXPECT_NEAR(orange.get_green(), VzColor::ORANGE.get_green(), 4);
    VzColor half = argb(0x80FF0000);
    // 255 * 0.5 rounds up to 128, hence 0x80 in the red byte.
    half.set_brightness(0.5);
    EXPECT_EQ(half, argb(0x80800000)); // alpha kept
}

TEST(VzColor, VariationsAndHarmonies) {
    // Only the colour channels flip, 255 to 0 and 0 to 255; alpha stays 0x80.
    EXPECT_EQ(VzColor(argb(0x80FF0000)).getInverted(), argb(0x8000FFFF));
    EXPECT_EQ(VzColor::WHITE.getDarkened(1), argb(0xFF000000));
    EXPECT_EQ(VzColor::BLACK.getLightened(0.5), VzColor::BLACK); // its saturation is NaN
    EXPECT_EQ(VzColor::RED.getDarkened(0.5), argb(0xFF800000));
    EXPECT_EQ(VzColor::RED.getComplementHarmony(), argb(0xFF00FFFF));

    // The hue read back from a packed colour is not exactly the one put in, so the loop searches
    // in small steps for a colour whose hue truncates to 350. The ASSERT after it catches a search
    // that ran out at 355.
    VzColor hue350 = 0;
    for (double h = 345; h < 355 && static_cast<int>(hue350.get_hue()) != 350; h += 0.1)
        hue350 = VzColor::fromHSB(h, 1, 1);
    ASSERT_EQ(static_cast<int>(hue350.get_hue()), 350);
    const VzColor::Harmony analogous = hue350.getAnalogousHarmony();
    EXPECT_EQ(analogous.original, hue350);
    // 350 + 30 = 380 wraps as VzMath::wrap(380, 0, 350) does: that range holds 351 whole values,
    // and 380 - 351 = 29. The other side needs no wrap: 350 - 30 = 320.
    EXPECT_EQ(analogous.colder, VzColor::fromHSB(29, 1, 1));
    EXPECT_EQ(analogous.warmer, VzColor::fromHSB(320, 1, 1));

    const VzColor::Harmony split = VzColor::RED.getSplitComplementHarmony();
    // The two hues lie 30 to either side of the complement of red, 180.
    EXPECT_EQ(split.warmer, VzColor::fromHSB(150, 1, 1));
    EXPECT_EQ(split.colder, VzColor::fromHSB(210, 1, 1));
    const VzColor::TriadicHarmony triad = VzColor::RED.getTriadicHarmony();
    EXPECT_EQ(triad.color1, VzColor::RED);
    EXPECT_EQ(triad.color2, argb(0xFF00FF00));
    EXPECT_EQ(triad.color3, argb(0xFF0000FF));

    const auto wheel = VzColor::getHSBColorWheel(128);
    // One entry per whole degree, starting at hue 0; the argument 128 is the alpha byte, 0x80.
    ASSERT_EQ(wheel.size(), 360u);
    EXPECT_EQ(wheel[0], argb(0x80FF0000));
}

TEST(VzColor, Text) {
    const VzColor c = VzColor::fromRGB(10, 11, 12);
    // The small channel values show that each byte is padded to two digits.
    EXPECT_EQ(c.toHexString(false, false), "0A0B0C");
    EXPECT_EQ(c.toWebString(), "#0A0B0C");
    EXPECT_EQ(c.toHexString(), "0xFF0A0B0C");
    EXPECT_EQ(c.to24Bit(), 0x0A0B0C);
    EXPECT_EQ(VzColor::RED.getColorInfo(), "0xFFFF0000\nAlpha: 255 Red: 255 Green: 0 Blue: 0\nHue: 0 "
                                           "Saturation: 1 Brightness: 1 Lightness: 0.5");
}
