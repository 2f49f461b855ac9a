#pragma once

#include <cstdint>

namespace game {

// The "wife3" accuracy curve: full credit for near-perfect hits, an error-function fall-off to
// zero, then a linear penalty down to a floor.
class EtternaFunctions {
public:
    static const double a1;
    static const double a2;
    static const double a3;
    static const double a4;
    static const double a5;
    static const double p;

    // Abramowitz and Stegun 7.1.26.
    [[nodiscard]] static double erf(double x);
    // maxms: the timing error in ms; ts: the time scale of the hit window.
    [[nodiscard]] static double wife3(double maxms, double ts);

    [[nodiscard]] static int32_t getNotes();
    [[nodiscard]] static int32_t getHolds();
    [[nodiscard]] static int32_t getMapMaxScore();
};

} // namespace game
