/*
 * Computes easing curves that turn linear progress, normally 0 to 1, into shaped progress. The
 * smooth-step and bounce families share the helpers at the top, while the others are written out
 * as formulas. The in-out forms run an in curve over the first half and an out curve over the
 * second, meeting at 0.5.
 */
#include "engine/tweens/VzEase.h"

#include <cmath>

namespace vudizi::tweens {

namespace {

constexpr double BACK_S = 1.70158;
// Must stay BACK_S + 1: backIn(1) is BACK_K - BACK_S, which has to come to 1.
constexpr double BACK_K = 2.70158;
constexpr double TWO_PI = 2 * std::numbers::pi;

double smoothStep(double x) { return x * x * (3 - 2 * x); }
double smootherStep(double x) { return x * x * x * (x * (6 * x - 15) + 10); }

// Four parabolas that touch 1 where they meet. 7.5625 is 2.75 squared, so the first reaches 1 at
// B1; the second dips to 0.75 at B3 and is back at 1 at B2.
double bounce(double x) {
    if (x < VzEase::B1) return 7.5625 * x * x;
    if (x < VzEase::B2) return 7.5625 * (x - VzEase::B3) * (x - VzEase::B3) + 0.75;
    if (x < VzEase::B4) return 7.5625 * (x - VzEase::B5) * (x - VzEase::B5) + 0.9375;
    return 7.5625 * (x - VzEase::B6) * (x - VzEase::B6) + 0.984375;
}

} // namespace

double VzEase::linear(double t) { return t; }

double VzEase::quadIn(double t) { return t * t; }
double VzEase::quadOut(double t) { return -t * (t - 2); }
double VzEase::quadInOut(double t) {
    if (t <= 0.5) return 2 * t * t;
    const double u = t - 1;
    return 1 - 2 * u * u;
}

double VzEase::cubeIn(double t) { return t * t * t; }
double VzEase::cubeOut(double t) {
    const double u = t - 1;
    return u * u * u + 1;
}
double VzEase::cubeInOut(double t) {
    if (t <= 0.5) return 4 * t * t * t;
    const double u = t - 1;
    return 4 * u * u * u + 1;
}

double VzEase::quartIn(double t) { return t * t * t * t; }
double VzEase::quartOut(double t) {
    const double u = t - 1;
    return 1 - u * u * u * u;
}
double VzEase::quartInOut(double t) {
    if (t <= 0.5) return 8 * t * t * t * t;
    const double u = t * 2 - 2;
    return (1 - u * u * u * u) / 2 + 0.5;
}

double VzEase::quintIn(double t) { return t * t * t * t * t; }
double VzEase::quintOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}
double VzEase::quintInOut(double t) {
    const double a = t * 2;
    if (a < 1) return (a * a * a * a * a) / 2;
    const double b = a - 2;
    return (b * b * b * b * b + 2) / 2;
}

// Stretches the lower half of the S-curve by two: t = 1 gives 2 * smoothStep(0.5) = 1. The out
// form does the same with the upper half, and the subtraction brings its start back to 0.
double VzEase::smoothStepIn(double t) { return 2 * smoothStep(t / 2); }
double VzEase::smoothStepOut(double t) { return 2 * smoothStep(t / 2 + 0.5) - 1; }
double VzEase::smoothStepInOut(double t) { return smoothStep(t); }

double VzEase::smootherStepIn(double t) { return 2 * smootherStep(t / 2); }
double VzEase::smootherStepOut(double t) { return 2 * smootherStep(t / 2 + 0.5) - 1; }
double VzEase::smootherStepInOut(double t) { return smootherStep(t); }

double VzEase::sineIn(double t) { return 1 - std::cos(PI2 * t); }
double VzEase::sineOut(double t) { return std::sin(PI2 * t); }
double VzEase::sineInOut(double t) { return 0.5 - std::cos(std::numbers::pi * t) / 2; }

double VzEase::bounceIn(double t) { return 1 - bounce(1 - t); }
double VzEase::bounceOut(double t) { return bounce(t); }
double VzEase::bounceInOut(double t) {
    if (t < 0.5) return (1 - bounce(1 - 2 * t)) / 2;
    return bounce(2 * t - 1) / 2 + 0.5;
}

// A quarter circle; past t = 1 the root's argument is negative and the result is NaN.
double VzEase::circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }
double VzEase::circOut(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
double VzEase::circInOut(double t) {
    if (t <= 0.5) return (std::sqrt(1 - 4 * t * t) - 1) * -0.5;
    const double b = t * 2 - 2;
    return (std::sqrt(1 - b * b) + 1) * 0.5;
}

// Starts at 2^-10, about 0.001, and not at 0; expoOut misses 1 by the same amount.
double VzEase::expoIn(double t) { return std::pow(2, 10 * (t - 1)); }
double VzEase::expoOut(double t) { return 1 - std::pow(2, -10 * t); }
double VzEase::expoInOut(double t) {
    const double a = t * 2;
    if (t < 0.5) return std::pow(2, 10 * (a - 1)) / 2;
    return (2 - std::pow(2, -10 * (a - 1))) / 2;
}

// Dips below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
double VzEase::backIn(double t) { return t * t * (BACK_K * t - BACK_S); }
double VzEase::backOut(double t) {
    const double u = t - 1;
    // This is 1 - backIn(1 - t), with the signs turned because u is t - 1.
    return 1 - u * u * (-BACK_K * u - BACK_S);
}
double VzEase::backInOut(double t) {
    const double a = t * 2;
    if (a < 1) return a * a * (BACK_K * a - BACK_S) / 2;
    const double b = a - 2;
    return (1 - b * b * (-BACK_K * b - BACK_S)) / 2 + 0.5;
}

double VzEase::elasticIn(double t) {
    const double a = ELASTIC_AMPLITUDE;
    const double p = ELASTIC_PERIOD;
    const double u = t - 1;
    // The asin term shifts the phase so that t = 1 gives exactly the amplitude's share of 1. It
    // needs an amplitude of at least 1, or asin returns NaN.
    return -(a * std::pow(2, 10 * u) * std::sin((u - (p / TWO_PI) * std::asin(1 / a)) * TWO_PI / p));
}
double VzEase::elasticOut(double t) {
    const double a = ELASTIC_AMPLITUDE;
    const double p = ELASTIC_PERIOD;
    return a * std::pow(2, -10 * t) * std::sin((t - (p / TWO_PI) * std::asin(1 / a)) * TWO_PI / p) + 1;
}
double VzEase::elasticInOut(double t) {
    const double p = ELASTIC_PERIOD;
    const double v = t - 0.5;
    // p / 4 is the phase shift for an amplitude of 1; ELASTIC_AMPLITUDE plays no part here. At t =
    // 0.5 the sine is -1 and the second branch gives 0.5.
    const double w = std::sin((v - p / 4) * TWO_PI / p);
    if (t < 0.5) return -0.5 * std::pow(2, 10 * v) * w;
    return 0.5 * std::pow(2, -10 * v) * w + 1;
}

} // namespace vudizi::tweens
