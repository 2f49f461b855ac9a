/*
 * Checks the easing functions of VzEase, plain functions from a progress value t to an eased
 * value, against stored numbers and hand-written formulas. A table drives the broad comparison,
 * with one row per function and one expected number per shared sample point. The remaining tests
 * look at the middle of the two-branch functions, at edge values, at input outside 0..1 and at the
 * two adjustable elastic settings. Those settings are mutable statics and so are shared by the
 * whole process; the test that changes them puts the old values back before it ends.
 */
#include "engine/tweens/VzEase.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace vudizi::tweens {
namespace {

// The positions are shared by the whole table: expected[i] belongs to kSamples[i], so changing a
// value or the order here means recomputing every row. 0.4 and 0.6 lie on either side of 0.5,
// where the InOut functions change branch.
constexpr std::array<double, 9> kSamples = {0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1};

// Rows are built by aggregate initialisation, so the order of the members is the order in which a
// row lists its values.
struct EaseCase {
    // Goes into the failure message, because a function pointer alone would not tell which row
    // failed.
    const char* name;
    // An ordinary function pointer is enough because the easing functions are static members and
    // take no object.
    double (*fn)(double);
    // Parallel to kSamples. A row with fewer than nine numbers still compiles and has its tail
    // filled with 0, so it shows up as a mismatch at the later samples and not as a build error.
    std::array<double, 9> expected;
};

// Values computed from the formulas of the easing table with an independent implementation.
const EaseCase kEaseTable[] = {
    {"linear", &VzEase::linear, {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0}},
    {"quadIn",
     &VzEase::quadIn,
     {0.0, 0.010000000000000002, 0.0625, 0.16000000000000003, 0.25, 0.36, 0.5625, 0.81, 1.0}},
    {"quadOut",
     &VzEase::quadOut,
     {0.0, 0.19, 0.4375, 0.6400000000000001, 0.75, 0.84, 0.9375, 0.9900000000000001, 1.0}},
    {"quadInOut",
     &VzEase::quadInOut,
     {0.0, 0.020000000000000004, 0.125, 0.32000000000000006, 0.5, 0.6799999999999999, 0.875, 0.98, 1.0}},
    {"cubeIn",
     &VzEase::cubeIn,
     {0.0, 0.0010000000000000002, 0.015625, 0.06400000000000002, 0.125, 0.21599999999999997, 0.421875,
      0.7290000000000001, 1.0}},
    {"cubeOut",
     &VzEase::cubeOut,
     {0.0, 0.2709999999999999, 0.578125, 0.784, 0.875, 0.9359999999999999, 0.984375, 0.999, 1.0}},
    {"cubeInOut",
     &VzEase::cubeInOut,
     {0.0, 0.004000000000000001, 0.0625, 0.25600000000000006, 0.5, 0.744, 0.9375, 0.996, 1.0}},
    {"quartIn",
     &VzEase::quartIn,
     {0.0, 0.00010000000000000002, 0.00390625, 0.025600000000000005, 0.0625, 0.1296, 0.31640625, 0.6561,
      1.0}},
    {"quartOut",
     &VzEase::quartOut,
     {0.0, 0.3439, 0.68359375, 0.8704000000000001, 0.9375, 0.9744, 0.99609375, 0.9999, 1.0}},
    {"quartInOut",
     &VzEase::quartInOut,
     {0.0, 0.0008000000000000001, 0.03125, 0.20480000000000004, 0.5, 0.7951999999999999, 0.96875, 0.9992,
      1.0}},
    {"quintIn",
     &VzEase::quintIn,
     {0.0, 1.0000000000000003e-05, 0.0009765625, 0.010240000000000003, 0.03125, 0.07775999999999998,
      0.2373046875, 0.5904900000000001, 1.0}},
    {"quintOut",
     &VzEase::quintOut,
     {0.0, 0.40950999999999993, 0.7626953125, 0.9222400000000001, 0.96875, 0.98976, 0.9990234375, 0.99999,
      1.0}},
    {"quintInOut",
     &VzEase::quintInOut,
     {0.0, 0.00016000000000000004, 0.015625, 0.16384000000000004, 0.5, 0.83616, 0.984375, 0.99984, 1.0}},
    {"smoothStepIn",
     &VzEase::smoothStepIn,
     {0.0, 0.014500000000000002, 0.0859375, 0.20800000000000005, 0.3125, 0.432, 0.6328125, 0.8505000000000001,
      1.0}},
    {"smoothStepOut",
     &VzEase::smoothStepOut,
     {0.0, 0.1495000000000002, 0.3671875, 0.5679999999999998, 0.6875, 0.7920000000000003, 0.9140625, 0.9855,
      1.0}},
    {"smoothStepInOut",
     &VzEase::smoothStepInOut,
     {0.0, 0.028000000000000004, 0.15625, 0.3520000000000001, 0.5, 0.648, 0.84375, 0.972, 1.0}},
    {"smootherStepIn",
     &VzEase::smootherStepIn,
     {0.0, 0.0023162500000000006, 0.0321044921875, 0.11584000000000003, 0.20703125, 0.32616, 0.5504150390625,
      0.8137462500000001, 1.0}},
    {"smootherStepOut",
     &VzEase::smootherStepOut,
     {0.0, 0.1862537500000001, 0.4495849609375, 0.6738399999999998, 0.79296875, 0.8841600000000003,
      0.9678955078125, 0.9976837499999982, 1.0}},
    {"smootherStepInOut",
     &VzEase::smootherStepInOut,
     {0.0, 0.008560000000000003, 0.103515625, 0.31744000000000006, 0.5, 0.68256, 0.896484375,
      0.9914399999999998, 1.0}},
    {"sineIn",
     &VzEase::sineIn,
     {0.0, 0.01231165940486223, 0.07612046748871326, 0.19098300562505255, 0.2928932188134524,
      0.41221474770752686, 0.6173165676349102, 0.843565534959769, 0.9999999999999999}},
    {"sineOut",
     &VzEase::sineOut,
     {0.0, 0.15643446504023087, 0.3826834323650898, 0.5877852522924731, 0.7071067811865475,
      0.8090169943749475, 0.9238795325112867, 0.9876883405951378, 1.0}},
    {"sineInOut",
     &VzEase::sineInOut,
     {0.0, 0.024471741852423234, 0.1464466094067262, 0.3454915028125263, 0.49999999999999994,
      0.6545084971874737, 0.8535533905932737, 0.9755282581475768, 1.0}},
    {"bounceIn",
     &VzEase::bounceIn,
     {0.0, 0.01187500000000008, 0.02734375, 0.22750000000000004, 0.234375, 0.09000000000000008, 0.52734375,
      0.9243750000000001, 1.0}},
    {"bounceOut",
     &VzEase::bounceOut,
     {0.0, 0.07562500000000001, 0.47265625, 0.9099999999999999, 0.765625, 0.7725, 0.97265625,
      0.9881249999999999, 1.0}},
    {"bounceInOut",
     &VzEase::bounceInOut,
     {0.0, 0.030000000000000027, 0.1171875, 0.34875000000000006, 0.5, 0.6512499999999999, 0.8828125, 0.97,
      1.0}},
    {"circIn",
     &VzEase::circIn,
     {-0.0, 0.005012562893380035, 0.031754163448145745, 0.08348486100883201, 0.1339745962155614,
      0.19999999999999996, 0.3385621722338523, 0.5641101056459328, 1.0}},
    {"circOut",
     &VzEase::circOut,
     {0.0, 0.4358898943540673, 0.6614378277661477, 0.8, 0.8660254037844386, 0.916515138991168,
      0.9682458365518543, 0.99498743710662, 1.0}},
    {"circInOut",
     &VzEase::circInOut,
     {-0.0, 0.010102051443364402, 0.0669872981077807, 0.20000000000000007, 0.5, 0.7999999999999999,
      0.9330127018922193, 0.9898979485566356, 1.0}},
    {"expoIn",
     &VzEase::expoIn,
     {0.0009765625, 0.001953125, 0.005524271728019903, 0.015625, 0.03125, 0.0625, 0.1767766952966369,
      0.5000000000000001, 1.0}},
    {"expoOut",
     &VzEase::expoOut,
     {0.0, 0.5, 0.8232233047033631, 0.9375, 0.96875, 0.984375, 0.99447572827198, 0.998046875, 0.9990234375}},
    {"expoInOut",
     &VzEase::expoInOut,
     {0.00048828125, 0.001953125, 0.015625, 0.12500000000000003, 0.5, 0.875, 0.984375, 0.998046875,
      0.99951171875}},
    {"backIn",
     &VzEase::backIn,
     {-0.0, -0.014314220000000002, -0.06413656250000001, -0.09935168000000003, -0.08769750000000004,
      -0.02902752000000009, 0.1825903124999999, 0.5911720199999999, 0.9999999999999998}},
    {"backOut",
     &VzEase::backOut,
     {2.220446049250313e-16, 0.4088279800000001, 0.8174096875000001, 1.02902752, 1.0876975, 1.09935168,
      1.0641365625, 1.01431422, 1.0}},
    {"backInOut",
     &VzEase::backInOut,
     {-0.0, -0.023225280000000004, -0.04384875000000002, 0.14709888000000002, 0.5000000000000001, 0.85290112,
      1.04384875, 1.0232252800000001, 1.0}},
    {"elasticIn",
     &VzEase::elasticIn,
     {-0.0009765625, 1.1959441397923372e-18, 0.0039062499999999952, -0.015625, 1.1481063742006436e-17, 0.0625,
      -0.12500000000000003, 5.053215498074304e-16, 1.0}},
    {"elasticOut",
     &VzEase::elasticOut,
     {0.0, 1.0, 1.125, 0.9375, 1.0, 1.015625, 0.99609375, 1.0, 1.0009765625}},
    {"elasticInOut",
     &VzEase::elasticInOut,
     {5.740531871003218e-18, 0.03125, -0.06250000000000001, 3.0616169978683836e-17, 0.5, 0.9999999999999999,
      1.0625, 0.96875, 1.0}},
};

// The tolerance of 1e-12 absorbs rounding noise from the math functions, such as
// 0.9999999999999999 for sineIn(1) or 2.2e-16 for backOut(0), and still leaves a wrong constant
// visible.
TEST(VzEaseTest, EveryFunctionMatchesItsFormulaAtTheSamplePoints) {
    for (const EaseCase& c : kEaseTable) {
        // EXPECT_NEAR does not stop the loop, so one run can report several bad points; name and t
        // tell them apart.
        for (std::size_t i = 0; i < kSamples.size(); ++i)
            EXPECT_NEAR(c.fn(kSamples[i]), c.expected[i], 1e-12) << c.name << " at t = " << kSamples[i];
    }
}

TEST(VzEaseTest, InOutFunctionsMeetAtTheMiddleAndTakeTheirBranchesAroundIt) {
    // Exactly at 0.5 every pair of branches agrees, so what is observable of the tie-break is
    // that the value is the branches' common one and that each side follows its own branch.
    const std::array<double (*)(double), 9> inOut = {
        &VzEase::quadInOut,   &VzEase::cubeInOut,  &VzEase::quartInOut,
        &VzEase::circInOut,   &VzEase::quintInOut, &VzEase::backInOut,
        &VzEase::bounceInOut, &VzEase::expoInOut,  &VzEase::elasticInOut};
    // An exact comparison would be too strict here: the table has 0.5000000000000001 for
    // backInOut, one rounding step above one half.
    for (auto fn : inOut) EXPECT_NEAR(fn(0.5), 0.5, 1e-15);
    // The first-half forms are 2 * t^2, 4 * t^3 and 8 * t^4. Their factors make the curve reach
    // one half at t = 0.5, here 2 * 0.25.
    EXPECT_DOUBLE_EQ(VzEase::quadInOut(0.5), 2 * 0.25);
    EXPECT_DOUBLE_EQ(VzEase::cubeInOut(0.5), 4 * 0.125);
    EXPECT_DOUBLE_EQ(VzEase::quartInOut(0.5), 8 * 0.0625);
    // 1 - 4 * 0.25 is 0, so the root vanishes and (0 - 1) * -0.5 leaves 0.5. For t above 0.5 the
    // argument of this root would be negative, which is why the second half needs its own form.
    EXPECT_DOUBLE_EQ(VzEase::circInOut(0.5), (std::sqrt(1 - 4 * 0.25) - 1) * -0.5);
    // Written in the second-half form: 2 * t - 2 is -1 at the middle, its fifth power is -1 again,
    // and (-1 + 2) / 2 is 0.5.
    EXPECT_DOUBLE_EQ(VzEase::quintInOut(0.5), ((-1.0) + 2) / 2);
    // The second half is a bounceOut of 2 * t - 1, halved and raised by 0.5; at the middle that
    // bounceOut is 0.
    EXPECT_DOUBLE_EQ(VzEase::bounceInOut(0.5), 0 / 2.0 + 0.5);
    // The second half is (2 - 2^(10 - 20 * t)) / 2, and at t = 0.5 the power is 2^0 = 1.
    EXPECT_DOUBLE_EQ(VzEase::expoInOut(0.5), (2 - 1.0) / 2);
}

TEST(VzEaseTest, EdgeValuesOfTheTable) {
    // The expo curves do not touch their ideal ends: expoIn(0) is 2^-10 and expoOut(1) falls short
    // of 1 by the same amount. Code that needs the exact end value has to set it itself.
    EXPECT_EQ(VzEase::expoIn(0), 0.0009765625);
    EXPECT_EQ(VzEase::expoOut(1), 1 - 0.0009765625);
    // These values are exact binary fractions, so EXPECT_EQ works. bounceIn(t) mirrors bounceOut
    // as 1 - bounceOut(1 - t), here 1 - 0.765625 = 0.234375.
    EXPECT_EQ(VzEase::bounceOut(0.5), 0.765625);
    EXPECT_EQ(VzEase::bounceIn(0.5), 0.234375);
    // backIn dips below 0 before it rises, and 0.42 is near the bottom of the dip, at about -0.1.
    // The wide tolerance allows for the rounded expected number.
    EXPECT_NEAR(VzEase::backIn(0.42), -0.0996, 1e-3);
    EXPECT_NEAR(VzEase::backOut(0.5), 1.0877, 1e-4);
    EXPECT_NEAR(VzEase::elasticOut(0.25), 1.125, 1e-12);
    EXPECT_NEAR(VzEase::elasticIn(1), 1, 1e-12);
    EXPECT_NEAR(VzEase::elasticOut(0), 0, 1e-12);
}

// Outside 0..1 the formulas simply continue. cubeInOut(1.5), for example, stays on its second
// branch and gives 1 + 4 * 0.5^3 = 1.5.
TEST(VzEaseTest, ValuesOutsideTheRunAreNotClamped) {
    EXPECT_DOUBLE_EQ(VzEase::quadIn(-0.5), 0.25);
    EXPECT_DOUBLE_EQ(VzEase::quadIn(1.5), 2.25);
    EXPECT_DOUBLE_EQ(VzEase::cubeInOut(1.5), 1.5);
    // backOut(t) is 1 - backIn(1 - t), so this is 1 - backIn(1.5) = 1 - 5.2892775.
    EXPECT_DOUBLE_EQ(VzEase::backOut(-0.5), -4.2892775);
    EXPECT_DOUBLE_EQ(VzEase::linear(1.5), 1.5);
}

// The checks are EXPECT and not ASSERT for a reason: an ASSERT would return early, skip the
// restoring lines and change the elastic results of later tests in the same process.
TEST(VzEaseTest, ElasticFunctionsReadTheTunablesOnEveryCall) {
    const double amplitude = VzEase::ELASTIC_AMPLITUDE;
    const double period = VzEase::ELASTIC_PERIOD;
    const double before = VzEase::elasticOut(0.3);
    const double beforeInOut = VzEase::elasticInOut(0.7);
    // With a period of 0.4, elasticOut(0.3) is 1 + 0.125 * sin(pi), so about 1. A period of 0.3
    // turns the sine into -1 and the result into 0.875.
    VzEase::ELASTIC_PERIOD = 0.3;
    EXPECT_NE(VzEase::elasticOut(0.3), before);
    EXPECT_NE(VzEase::elasticInOut(0.7), beforeInOut);
    // The period goes back first, so that the checks below see the effect of the amplitude alone.
    VzEase::ELASTIC_PERIOD = period;
    VzEase::ELASTIC_AMPLITUDE = 2;
    const double p = 0.4;
    // 2^(-10 * 0.3) is 0.125, and asin(1 / amplitude) = asin(0.5) shifts the phase by p / 12,
    // about 0.0333. The angle becomes 4/3 pi with a sine of about -0.866, so the result is about
    // 0.7835.
    const double expected =
        2 * std::pow(2, -3.0) *
            std::sin((0.3 - (p / (2 * std::numbers::pi)) * std::asin(0.5)) * 2 * std::numbers::pi / p) +
        1;
    EXPECT_NEAR(VzEase::elasticOut(0.3), expected, 1e-12);
    // elasticInOut ignores the amplitude: with the old period back, it returns exactly the earlier
    // number although the amplitude is now 2.
    EXPECT_EQ(VzEase::elasticInOut(0.7), beforeInOut);
    VzEase::ELASTIC_AMPLITUDE = amplitude;
}

} // namespace
} // namespace vudizi::tweens
