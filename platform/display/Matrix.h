#pragma once

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <cmath>
#include <span>

namespace platform {

// The display kit's 2-D affine matrix: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    // The matrix of six stored values in the order a, b, c, d, tx, ty (a drawing's commands and
    // quad transforms keep them so); the identity for any other count.
    [[nodiscard]] static Matrix fromValues(std::span<const double> m) {
        return m.size() == 6 ? Matrix(m[0], m[1], m[2], m[3], m[4], m[5]) : Matrix();
    }

    void identity() { *this = Matrix(); }
    void setTo(double a_, double b_, double c_, double d_, double tx_, double ty_) {
        *this = Matrix(a_, b_, c_, d_, tx_, ty_);
    }
    void copyFrom(const Matrix& m) { *this = m; }
    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy) {
        a *= sx;
        b *= sy;
        c *= sx;
        d *= sy;
        tx *= sx;
        ty *= sy;
    }
    // Rotates by an angle in radians, applied after the current transform.
    void rotate(double radians) { rotateWith(std::cos(radians), std::sin(radians)); }
    void rotateWith(double cos, double sin) {
        const double a1 = a * cos - b * sin, b1 = a * sin + b * cos;
        const double c1 = c * cos - d * sin, d1 = c * sin + d * cos;
        const double tx1 = tx * cos - ty * sin, ty1 = tx * sin + ty * cos;
        setTo(a1, b1, c1, d1, tx1, ty1);
    }
    // this = this followed by m.
    void concat(const Matrix& m) {
        setTo(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
              tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
    }
    // Scale, then rotation (radians), then translation.
    void createBox(double scaleX, double scaleY, double rotation = 0, double tx_ = 0, double ty_ = 0) {
        const double cs = std::cos(rotation), sn = std::sin(rotation);
        setTo(scaleX * cs, scaleY * sn, -scaleX * sn, scaleY * cs, tx_, ty_);
    }
    // The matrix of a gradient fill that spans a box of width by height at (tx, ty), turned by
    // rotation about its centre: it maps the gradient square (-819.2 to 819.2) onto the box.
    void createGradientBox(double width, double height, double rotation = 0, double tx_ = 0, double ty_ = 0) {
        const double sx = width / 1638.4, sy = height / 1638.4;
        const double cs = std::cos(rotation), sn = std::sin(rotation);
        setTo(sx * cs, sy * sn, -sx * sn, sy * cs, tx_ + width / 2, ty_ + height / 2);
    }
    // Inverts in place; a singular matrix becomes the zero matrix with the translation negated,
    // as the kit does.
    void invert() {
        const double det = a * d - b * c;
        if (det == 0) {
            setTo(0, 0, 0, 0, -tx, -ty);
            return;
        }
        const double a1 = d / det, b1 = -b / det, c1 = -c / det, d1 = a / det;
        setTo(a1, b1, c1, d1, -(a1 * tx + c1 * ty), -(b1 * tx + d1 * ty));
    }
    [[nodiscard]] Point transformPoint(const Point& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    [[nodiscard]] Point deltaTransformPoint(const Point& p) const {
        return {a * p.x + c * p.y, b * p.x + d * p.y};
    }
    // The axis-aligned bounds of a transformed rectangle.
    [[nodiscard]] Rectangle transformRect(const Rectangle& r) const;
    bool operator==(const Matrix&) const = default;
};

inline Rectangle Matrix::transformRect(const Rectangle& r) const {
    const Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                        transformPoint({r.x, r.bottom()}), transformPoint({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

} // namespace platform
