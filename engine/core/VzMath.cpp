/*
 * Implements the rounding, range, wrapping and sine helpers that are too long for the header.
 * Integer work goes through the wrapping functions of num, so a sum past the 32-bit range wraps
 * round instead of being undefined.
 */
#include "engine/core/VzMath.h"

#include "engine/core/VzRect.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "platform/display/Rectangle.h"

#include <string>

namespace vudizi::math {

// Adds a half and rounds down, so ties go towards positive infinity: 2.5 gives 3 but -2.5 gives -2
// at precision 0. A negative precision acts as 0.
double VzMath::roundDecimal(double value, int32_t precision) {
    double mult = 1;
    for (int32_t i = 0; i < precision; ++i) mult *= 10;
    return std::floor(value * mult + 0.5) / mult;
}

// The upper limit is applied last and wins when the limits cross: 5 with min 10 and max 3 gives 3.
double VzMath::bound(double value, std::optional<double> min, std::optional<double> max) {
    const double lowered = (min && value < *min) ? *min : value;
    return (max && lowered > *max) ? *max : lowered;
}

bool VzMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
    return (!min || value >= *min) && (!max || value <= *max);
}

// The fraction is dropped first, and the low bit is also right for negatives: -3.7 becomes -3,
// which is odd.
bool VzMath::isOdd(double n) { return (num::truncInt(n) & 1) != 0; }

bool VzMath::isEven(double n) { return (num::truncInt(n) & 1) == 0; }

int32_t VzMath::numericComparison(double num1, double num2) {
    if (num2 > num1) return -1;
    if (num2 < num1) return 1;
    return 0;
}

bool VzMath::pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                double rectHeight) {
    return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY && pointY <= rectY + rectHeight;
}

bool VzMath::pointInVzRect(double pointX, double pointY, const VzRect& rect) {
    return pointInCoordinates(pointX, pointY, rect.x, rect.y, rect.width, rect.height);
}

bool VzMath::pointInRectangle(double pointX, double pointY, const platform::Rectangle& rect) {
    return pointX >= rect.x && pointX <= rect.right() && pointY >= rect.y && pointY <= rect.bottom();
}

// The sum wraps before it is compared, so 2147483647 plus 1 turns negative and gives min when min
// is 0.
int32_t VzMath::maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min) {
    const int32_t v = num::wrapAdd(value, amount);
    if (v > max) return max;
    if (v <= min) return min;
    return v;
}

int32_t VzMath::wrap(int32_t value, int32_t min, int32_t max) {
    const int32_t range = num::wrapAdd(num::wrapSub(max, min), 1);
    if (range == 0) throw Error("Mod by 0 Error.");
    // Lifts a value below min by whole ranges, since the remainder of a negative number would be
    // negative. For -5 in 0 to 3 the range is 4, turns is 2.25, cut to 2, and -5 + 8 gives 3.
    if (value < min) {
        const double turns = static_cast<double>(num::wrapSub(min, value)) / range + 1;
        value = num::wrapAdd(value, num::wrapMul(range, num::truncInt(turns)));
    }
    // In 64 bits, so that no pair of 32-bit operands can overflow the remainder.
    const int64_t rem = static_cast<int64_t>(num::wrapSub(value, min)) % range;
    return num::wrapAdd(min, static_cast<int32_t>(rem));
}

int32_t VzMath::getDecimals(double n) {
    const std::string text = num::toText(n);
    const std::size_t dot = text.find('.');
    return dot == std::string::npos ? 0 : static_cast<int32_t>(text.size() - dot - 1);
}

// Works in half turns: x is n divided by pi, brought into -1 to 1 by taking off an even number, so
// 2.5 loses 2 and becomes 0.5. The two polynomials mirror each other, and at 0.5 the first gives
// 1.
double VzMath::fastSin(double n) {
    double x = n * 0.3183098862;
    if (x > 1)
        x -= num::truncInt(std::ceil(x)) & ~1;
    else if (x < -1)
        x += num::truncInt(std::ceil(-x)) & ~1;
    if (x > 0) return (((x * 3.6 - 7.2) * x + 0.5) * x + 3.1) * x;
    return (3.1 - ((x * 3.6 + 7.2) * x + 0.5) * x) * x;
}

// The lowest 32-bit value has no positive partner and comes back unchanged, still negative.
int32_t VzMath::absInt(int32_t n) { return n < 0 ? num::wrapSub(0, n) : n; }

int32_t VzMath::truncDistance(double dx, double dy) { return num::truncInt(std::sqrt(dx * dx + dy * dy)); }

} // namespace vudizi::math
