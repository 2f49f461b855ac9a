#pragma once

#include "platform/display/Matrix.h"

namespace vudizi::math {

// The display kit's affine matrix with exact quarter turns (no trigonometry) and a rotation
// from a cosine and sine computed elsewhere.
class VzMatrix : public platform::Matrix {
public:
    VzMatrix(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
        : platform::Matrix(a, b, c, d, tx, ty) {}

    VzMatrix& rotateWithTrig(double cos, double sin) {
        rotateWith(cos, sin);
        return *this;
    }
    VzMatrix& rotateBy180() {
        setTo(-a, -b, -c, -d, -tx, -ty);
        return *this;
    }
    VzMatrix& rotateByPositive90() {
        setTo(-b, a, -d, c, -ty, tx);
        return *this;
    }
    VzMatrix& rotateByNegative90() {
        setTo(b, -a, d, -c, ty, -tx);
        return *this;
    }
    [[nodiscard]] double transformX(double px, double py) const { return px * a + py * c + tx; }
    [[nodiscard]] double transformY(double px, double py) const { return px * b + py * d + ty; }
};

} // namespace vudizi::math
