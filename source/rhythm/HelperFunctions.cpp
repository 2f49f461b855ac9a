/*
 * Rounds by scaling, flooring and scaling back: 12.346 at precision 2 becomes 1235.1, then 12.35.
 */
#include "source/rhythm/HelperFunctions.h"

#include <cmath>

namespace game {

double HelperFunctions::truncateFloat(double number, int32_t precision) {
    const double scale = std::pow(10.0, precision);
    return std::floor(number * scale + 0.5) / scale;
}

} // namespace game
