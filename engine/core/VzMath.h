/*
 * Declares stateless numeric helpers and keeps the short ones inline. The distance family shares
 * one path: originX() and originY() find a sprite's reference point, then truncDistance() gives a
 * whole-number length or within() compares squared lengths. The two answers can differ near a
 * limit, because only the first drops the fraction. Functions that take a point call putWeak() on
 * it once its coordinates have been read, so the caller should not count on a weak point
 * afterwards.
 */
#pragma once

#include "kit/Ref.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace platform {
struct Rectangle;
}

namespace vudizi::math {

class VzAngle;
class VzRect;

// Static numeric helpers. Sprite, pointer and touch arguments are any pointer-like handle whose
// object has `x`, `y` and, for sprites, an `origin` point (a Ref or a plain pointer).
class VzMath {
public:
    VzMath() = delete;

    // The smallest positive double, not the most negative one.
    static constexpr double MIN_VALUE_FLOAT = std::numeric_limits<double>::denorm_min();
    static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
    // One above the lowest 32-bit value, so that negating it still fits.
    static constexpr int32_t MIN_VALUE_INT = -2147483647;
    static constexpr int32_t MAX_VALUE_INT = 2147483647;
    static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
    static constexpr double EPSILON = 1e-7;

    [[nodiscard]] static double roundDecimal(double value, int32_t precision);
    // A limit left empty leaves that side open, here and in inBounds().
    [[nodiscard]] static double bound(double value, std::optional<double> min = {},
                                      std::optional<double> max = {});
    // The ratio is not limited to 0 to 1: from 10 to 20, a ratio of 1.5 gives 25.
    [[nodiscard]] static double lerp(double a, double b, double ratio) { return (b - a) * ratio + a; }
    // Both limits count as inside.
    [[nodiscard]] static bool inBounds(double value, std::optional<double> min = {},
                                       std::optional<double> max = {});
    [[nodiscard]] static bool isOdd(double n);
    [[nodiscard]] static bool isEven(double n);
    // Gives -1 when num1 is the smaller, which sorts upwards. A NaN on either side compares as
    // equal and gives 0.
    [[nodiscard]] static int32_t numericComparison(double num1, double num2);
    // All four edges count as inside, so a point on the border shared by two rectangles is in
    // both.
    [[nodiscard]] static bool pointInCoordinates(double pointX, double pointY, double rectX, double rectY,
                                                 double rectWidth, double rectHeight);
    [[nodiscard]] static bool pointInVzRect(double pointX, double pointY, const VzRect& rect);
    // True for a null rectangle. Throws vudizi::Error when the game has no mouse.
    [[nodiscard]] static bool mouseInVzRect(bool useWorldCoords, const Ref<VzRect>& rect);
    [[nodiscard]] static bool pointInRectangle(double pointX, double pointY, const platform::Rectangle& rect);
    [[nodiscard]] static int32_t maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min = 0);
    // Throws "Mod by 0 Error." when max is min - 1.
    [[nodiscard]] static int32_t wrap(int32_t value, int32_t min, int32_t max);
    // Maps start1 to start2 and stop1 to stop2 on a straight line, without limiting the result: 5
    // from 0..10 to 100..200 gives 100 / 10 * 5 + 100 = 150. start1 and stop1 must differ, as
    // their difference is the divisor.
    [[nodiscard]] static double remapToRange(double value, double start1, double stop1, double start2,
                                             double stop2) {
        return (stop2 - start2) / (stop1 - start1) * (value - start1) + start2;
    }
    [[nodiscard]] static double dotProduct(double ax, double ay, double bx, double by) {
        return ax * bx + ay * by;
    }
    [[nodiscard]] static double vectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

    // Measures from origin point to origin point, not between corners or edges, and drops the
    // fraction: offsets of 3 and 5 give 5, not 5.83.
    template <class S> [[nodiscard]] static int32_t distanceBetween(const S& spriteA, const S& spriteB) {
        return truncDistance(originX(spriteB) - originX(spriteA), originY(spriteB) - originY(spriteA));
    }
    // Compares without truncating: offsets of 3 and 4 are within 5 only when includeEqual is true.
    template <class S>
    [[nodiscard]] static bool isDistanceWithin(const S& spriteA, const S& spriteB, double distance,
                                               bool includeEqual = false) {
        return within(originX(spriteB) - originX(spriteA), originY(spriteB) - originY(spriteA), distance,
                      includeEqual);
    }
    template <class S, class P>
    [[nodiscard]] static int32_t distanceToPoint(const S& sprite, const P& target) {
        const int32_t d = truncDistance(target->x - originX(sprite), target->y - originY(sprite));
        // Comes after the distance is worked out, because a weak point may be reused once it is
        // put back.
        target->putWeak();
        return d;
    }
    template <class S, class P>
    [[nodiscard]] static bool isDistanceToPointWithin(const S& sprite, const P& target, double distance,
                                                      bool includeEqual = false) {
        const bool r =
            within(target->x - originX(sprite), target->y - originY(sprite), distance, includeEqual);
        // The result is kept in r so that the target is read before it is put back.
        target->putWeak();
        return r;
    }
    // The mouse forms measure to its screen position and throw vudizi::Error without a mouse.
    template <class S> [[nodiscard]] static int32_t distanceToMouse(const S& sprite) {
        return truncDistance(mouseScreenX() - originX(sprite), mouseScreenY() - originY(sprite));
    }
    template <class S>
    [[nodiscard]] static bool isDistanceToMouseWithin(const S& sprite, double distance,
                                                      bool includeEqual = false) {
        return within(mouseScreenX() - originX(sprite), mouseScreenY() - originY(sprite), distance,
                      includeEqual);
    }
    // Uses the touch's screen position against the sprite's own x and y, with no scroll correction
    // for the sprite.
    template <class S, class T>
    [[nodiscard]] static int32_t distanceToTouch(const S& sprite, const T& touch) {
        return truncDistance(touch->screenX - originX(sprite), touch->screenY - originY(sprite));
    }
    template <class S, class T>
    [[nodiscard]] static bool isDistanceToTouchWithin(const S& sprite, const T& touch, double distance,
                                                      bool includeEqual = false) {
        return within(touch->screenX - originX(sprite), touch->screenY - originY(sprite), distance,
                      includeEqual);
    }

    [[nodiscard]] static int32_t getDecimals(double n);
    // The difference itself still counts as equal, and a NaN is equal to nothing.
    [[nodiscard]] static bool equal(double a, double b, double difference = EPSILON) {
        return std::abs(a - b) <= difference;
    }
    // Zero counts as positive, so sameSign(0, 5) is true and sameSign(0, -5) is false.
    [[nodiscard]] static int32_t signOf(double n) { return n < 0 ? -1 : 1; }
    [[nodiscard]] static bool sameSign(double a, double b) { return signOf(a) == signOf(b); }
    [[nodiscard]] static double fastSin(double n);
    // Cosine is sine a quarter turn ahead, so it shares the approximation error of fastSin().
    [[nodiscard]] static double fastCos(double n) { return fastSin(n + 1.570796327); }
    [[nodiscard]] static double sinh(double n) { return (std::exp(n) - std::exp(-n)) * 0.5; }
    [[nodiscard]] static int32_t maxInt(int32_t a, int32_t b) { return a > b ? a : b; }
    [[nodiscard]] static int32_t minInt(int32_t a, int32_t b) { return a > b ? b : a; }
    [[nodiscard]] static int32_t absInt(int32_t n);

    // The origin point of a sprite: its position plus its origin.
    template <class S> [[nodiscard]] static double originX(const S& s) { return s->x + s->origin->x; }
    // The origin is read through its pointer, so a sprite must still hold its origin point when it
    // is measured.
    template <class S> [[nodiscard]] static double originY(const S& s) { return s->y + s->origin->y; }

private:
    // Lets VzAngle use the private mouse and distance helpers below.
    friend class VzAngle;

    // The mouse questions are defined beside the mouse, in input/VzMathMouse.cpp.
    [[nodiscard]] static double mouseScreenX();
    [[nodiscard]] static double mouseScreenY();
    [[nodiscard]] static int32_t truncDistance(double dx, double dy);
    // Comparing squares avoids the square root. The sign of the distance is lost in squaring, so
    // -5 acts as 5.
    [[nodiscard]] static bool within(double dx, double dy, double distance, bool includeEqual) {
        const double sq = dx * dx + dy * dy;
        return includeEqual ? sq <= distance * distance : sq < distance * distance;
    }
};

} // namespace vudizi::math
