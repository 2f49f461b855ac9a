#pragma once

#include "engine/core/VzMath.h"
#include "engine/core/VzPoint.h"
#include "kit/Ref.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace vudizi::math {

// Static angle conversions; radians unless asDegrees is set. Sprite arguments are pointer-like
// handles to objects with `x`, `y` and an `origin` point; objects for the screen-position forms
// offer getScreenPosition(), which hands out a point that is put back here.
class VzAngle {
public:
    VzAngle() = delete;

    [[nodiscard]] static double get_TO_DEG() { return 180 / std::numbers::pi; }
    [[nodiscard]] static double get_TO_RAD() { return std::numbers::pi / 180; }

    [[nodiscard]] static double wrapAngle(double angle);
    [[nodiscard]] static double asDegrees(double radians) { return get_TO_DEG() * radians; }
    [[nodiscard]] static double asRadians(double degrees) { return get_TO_RAD() * degrees; }

    template <class S>
    [[nodiscard]] static double angleBetween(const S& spriteA, const S& spriteB, bool asDegrees = false) {
        return atan(originY(spriteB) - originY(spriteA), originX(spriteB) - originX(spriteA), asDegrees);
    }
    template <class S>
    [[nodiscard]] static double angleBetweenPoint(const S& sprite, const Ref<VzPoint>& target,
                                                  bool asDegrees = false) {
        const double dx = target->x - originX(sprite);
        const double dy = target->y - originY(sprite);
        target->putWeak();
        return atan(dy, dx, asDegrees);
    }
    // 0 for a null object; throws vudizi::Error when the game has no mouse.
    template <class O>
    [[nodiscard]] static double angleBetweenMouse(const O& object, bool asDegrees = false) {
        if (!object) return 0;
        Ref<VzPoint> p = object->getScreenPosition();
        const double dx = VzMath::mouseScreenX() - p->x;
        const double dy = VzMath::mouseScreenY() - p->y;
        p->put();
        return atan(dy, dx, asDegrees);
    }
    template <class O, class T>
    [[nodiscard]] static double angleBetweenTouch(const O& object, const T& touch, bool asDegrees = false) {
        Ref<VzPoint> p = object->getScreenPosition();
        const double dx = touch->screenX - p->x;
        const double dy = touch->screenY - p->y;
        p->put();
        return atan(dy, dx, asDegrees);
    }

    // The direction bits LEFT 0x0001, RIGHT 0x0010, UP 0x0100, DOWN 0x1000 as an angle.
    [[nodiscard]] static double angleFromFacing(int32_t facingBitmask, bool asDegrees = false);
    // The point (or a fresh pooled one) at that radius and angle in degrees.
    static Ref<VzPoint> getCartesianCoords(double radius, double angle, Ref<VzPoint> point = nullptr);
    // The point (or a fresh pooled one) set to (radius, angle in degrees).
    static Ref<VzPoint> getPolarCoords(double x, double y, Ref<VzPoint> point = nullptr);

private:
    template <class S> static double originX(const S& s) { return s->x + s->origin->x; }
    template <class S> static double originY(const S& s) { return s->y + s->origin->y; }
    static double atan(double dy, double dx, bool asDegrees) {
        const double a = std::atan2(dy, dx);
        return asDegrees ? VzAngle::asDegrees(a) : a;
    }
};

} // namespace vudizi::math
