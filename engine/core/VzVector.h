#pragma once

#include "engine/core/VzPoint.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::math {

// Vector operations on ordinary points: every vector is a VzPoint of the one point pool, and the
// point an operation acts on is its first argument `v` (this vector). Arguments named `w` (and
// the points a, b and the normal) are released after their last read when they are weak, except
// by the ...Weak forms. Angles run from the positive x axis towards the positive y axis (down on
// screen). The scratch vectors are shared and overwritten by the operations that use them.
class VzVector {
public:
    VzVector() = delete;

    static constexpr double EPSILON = 1e-7;
    static constexpr double EPSILON_SQUARED = EPSILON * EPSILON;

    [[nodiscard]] static VzPoint& _vector1();
    [[nodiscard]] static VzPoint& _vector2();
    [[nodiscard]] static VzPoint& _vector3();
    [[nodiscard]] static util::VzPool<VzPoint>& get_pool() { return VzPoint::get_pool(); }

    [[nodiscard]] static Ref<VzPoint> get(double x = 0, double y = 0) { return VzPoint::get(x, y); }
    [[nodiscard]] static Ref<VzPoint> weak(double x = 0, double y = 0) { return VzPoint::weak(x, y); }
    [[nodiscard]] static Ref<VzPoint> _new(double x = 0, double y = 0) { return make<VzPoint>(x, y); }
    static Ref<VzPoint> clone(const VzPoint& v, Ref<VzPoint> vec = nullptr);

    [[nodiscard]] static Ref<VzPoint> scaleNew(const VzPoint& v, double k);
    [[nodiscard]] static Ref<VzPoint> addNew(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static Ref<VzPoint> subtractNew(const VzPoint& v, const Ref<VzPoint>& w);
    static VzPoint& negate(VzPoint& v);
    [[nodiscard]] static Ref<VzPoint> negateNew(const VzPoint& v);
    static VzPoint& zero(VzPoint& v);
    static VzPoint& normalize(VzPoint& v);
    static VzPoint& truncate(VzPoint& v, double max);
    static VzPoint& rotateByRadians(VzPoint& v, double rads);
    static VzPoint& rotateByDegrees(VzPoint& v, double degs);
    // Sine first, the reverse of VzMatrix::rotateWithTrig.
    static VzPoint& rotateWithTrig(VzPoint& v, double sin, double cos);
    static Ref<VzPoint> rightNormal(const VzPoint& v, Ref<VzPoint> vec = nullptr);
    static Ref<VzPoint> leftNormal(const VzPoint& v, Ref<VzPoint> vec = nullptr);
    static Ref<VzPoint> projectTo(const VzPoint& v, const Ref<VzPoint>& w, Ref<VzPoint> proj = nullptr);
    static Ref<VzPoint> projectToNormalized(const VzPoint& v, const Ref<VzPoint>& w,
                                            Ref<VzPoint> proj = nullptr);
    static Ref<VzPoint> projectToNormalizedWeak(const VzPoint& v, const Ref<VzPoint>& w,
                                                Ref<VzPoint> proj = nullptr);
    static VzPoint& bounce(VzPoint& v, const Ref<VzPoint>& normal, double bounceCoeff = 1);
    static VzPoint& bounceWithFriction(VzPoint& v, const Ref<VzPoint>& normal, double bounceCoeff = 1,
                                       double friction = 0);

    [[nodiscard]] static double dotProduct(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static double dotProductWeak(const VzPoint& v, const VzPoint& w) {
        return v.x * w.x + v.y * w.y;
    }
    [[nodiscard]] static double dotProdWithNormalizing(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static bool isPerpendicular(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static double crossProductLength(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static double crossProductLengthWeak(const VzPoint& v, const VzPoint& w) {
        return v.x * w.y - v.y * w.x;
    }
    [[nodiscard]] static bool isParallel(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static bool isParallelWeak(const VzPoint& v, const VzPoint& w);
    [[nodiscard]] static bool isZero(const VzPoint& v);
    [[nodiscard]] static bool isNormalized(const VzPoint& v);
    [[nodiscard]] static double perpProduct(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static double perpProductWeak(const VzPoint& v, const VzPoint& w) {
        return v.y * w.x - v.x * w.y;
    }
    // The parameter t at which the line a + t v meets the line b + s w; NaN when they are
    // parallel or either direction is degenerate.
    [[nodiscard]] static double ratio(const VzPoint& v, const Ref<VzPoint>& a, const Ref<VzPoint>& b,
                                      const Ref<VzPoint>& w);
    [[nodiscard]] static double ratioWeak(const VzPoint& v, const VzPoint& a, const VzPoint& b,
                                          const VzPoint& w);
    static Ref<VzPoint> findIntersection(const VzPoint& v, const Ref<VzPoint>& a, const Ref<VzPoint>& b,
                                         const Ref<VzPoint>& w, Ref<VzPoint> intersection = nullptr);
    // Of the segments a..a+v and b..b+w: start points excluded, end points included.
    static Ref<VzPoint> findIntersectionInBounds(const VzPoint& v, const Ref<VzPoint>& a,
                                                 const Ref<VzPoint>& b, const Ref<VzPoint>& w,
                                                 Ref<VzPoint> intersection = nullptr);
    [[nodiscard]] static double radiansBetween(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static double degreesBetween(const VzPoint& v, const Ref<VzPoint>& w);
    // Which side of the line v..a the point b lies on: 1, -1, or 0 on it.
    [[nodiscard]] static int32_t sign(const VzPoint& v, const Ref<VzPoint>& a, const Ref<VzPoint>& b);
    [[nodiscard]] static double dist(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static double distSquared(const VzPoint& v, const Ref<VzPoint>& w);
    [[nodiscard]] static bool isValid(const VzPoint& v);

    [[nodiscard]] static double get_dx(const VzPoint& v);
    [[nodiscard]] static double get_dy(const VzPoint& v);
    [[nodiscard]] static double get_length(const VzPoint& v);
    static double set_length(VzPoint& v, double length);
    [[nodiscard]] static double get_lengthSquared(const VzPoint& v) { return v.x * v.x + v.y * v.y; }
    [[nodiscard]] static double get_degrees(const VzPoint& v);
    static double set_degrees(VzPoint& v, double degrees);
    [[nodiscard]] static double get_radians(const VzPoint& v);
    static double set_radians(VzPoint& v, double radians);
    [[nodiscard]] static double get_rx(const VzPoint& v) { return -v.y; }
    [[nodiscard]] static double get_ry(const VzPoint& v) { return v.x; }
    [[nodiscard]] static double get_lx(const VzPoint& v) { return v.y; }
    [[nodiscard]] static double get_ly(const VzPoint& v) { return -v.x; }

private:
    [[nodiscard]] static bool degenerate(const VzPoint& v, const VzPoint& w);
};

} // namespace vudizi::math
