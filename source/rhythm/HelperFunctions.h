#pragma once

#include <cstdint>

namespace game {

class HelperFunctions {
public:
    // Rounds to that many decimals, halves upwards. The rounding keeps 64 bits, so a value whose
    // scaled form passes 2^31 (a long song's milliseconds) stays right.
    [[nodiscard]] static double truncateFloat(double number, int32_t precision);
};

} // namespace game
