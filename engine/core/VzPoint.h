#pragma once

#include "engine/core/IVzPooled.h"
#include "engine/core/VzPool.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"

#include <string>
#include <typeinfo>

namespace platform {
struct Point;
struct Matrix;
} // namespace platform

namespace vudizi::math {

class VzRect;

// A pooled 2-D point or vector. Take one with get() and give it back with put(); one taken with
// weak() goes back by itself after its one use as an argument. Coordinates are read directly
// and always written through set_x and set_y, so that subclasses see every write.
// The pooled interface comes first and the flags before the coordinates, so that the flags fill
// the reference count's padding: a sprite holds a dozen points, and 8 bytes less a point keeps
// each in a smaller heap block.
class VzPoint : public util::IVzPooled, public RefCounted {
    VZ_CLASS_INFO()

    bool _weak = false;
    bool _inPool = false;
    double x = 0;
    double y = 0;

    [[nodiscard]] static util::VzPool<VzPoint>& get_pool() noexcept;
    [[nodiscard]] static Ref<VzPoint> get(double x = 0, double y = 0);
    [[nodiscard]] static Ref<VzPoint> weak(double x = 0, double y = 0);

    void construct(double x = 0, double y = 0) { set(x, y); }

    void put() override;
    void putWeak() {
        if (_weak) put();
    }
    // Inline: these run several times a sprite a frame.
    virtual VzPoint* set(double x_ = 0, double y_ = 0) {
        set_x(x_);
        set_y(y_);
        return this;
    }

    VzPoint* add(double x_ = 0, double y_ = 0) {
        set_x(x + x_);
        set_y(y + y_);
        return this;
    }
    VzPoint* addPoint(const Ref<VzPoint>& point);
    VzPoint* addPointWeak(const Ref<VzPoint>& point);
    VzPoint* subtract(double x_ = 0, double y_ = 0) {
        set_x(x - x_);
        set_y(y - y_);
        return this;
    }
    VzPoint* subtractPoint(const Ref<VzPoint>& point);
    VzPoint* subtractPointWeak(const Ref<VzPoint>& point);
    VzPoint* scale(double k);
    VzPoint* copyFrom(const Ref<VzPoint>& point);
    Ref<VzPoint> copyTo(Ref<VzPoint> point = nullptr) const;
    VzPoint* copyFromFlash(const platform::Point& flashPoint);
    [[nodiscard]] platform::Point copyToFlash() const;
    platform::Point& copyToFlash(platform::Point& flashPoint) const;
    platform::Point& addToFlash(platform::Point& flashPoint) const;
    platform::Point& subtractFromFlash(platform::Point& flashPoint) const;
    [[nodiscard]] bool inCoords(double xPos, double yPos, double width, double height) const;
    [[nodiscard]] bool inRect(const VzRect& rect) const;
    [[nodiscard]] double distanceTo(const Ref<VzPoint>& point) const;
    VzPoint* floor();
    VzPoint* ceil();
    VzPoint* round();
    // About the pivot, by degrees, with the fast sine and cosine.
    VzPoint* rotate(const Ref<VzPoint>& pivot, double angle);
    // Degrees clockwise from straight up (y grows downwards), in (-180, 180].
    [[nodiscard]] double angleBetween(const Ref<VzPoint>& point) const;
    [[nodiscard]] Ref<VzPoint> toVector() const { return get(x, y); }
    [[nodiscard]] bool equals(const Ref<VzPoint>& point) const;
    void destroy() override {}
    VzPoint* transform(const platform::Matrix& matrix);
    [[nodiscard]] std::string toString() const override;

    virtual double set_x(double value) {
        x = value;
        return value;
    }
    virtual double set_y(double value) {
        y = value;
        return value;
    }
    // Of this class itself, whose setters store the coordinates and do nothing more: code on a
    // hot path may then store them directly.
    [[nodiscard]] bool isPlain() const noexcept { return typeid(*this) == typeid(VzPoint); }

private:
    static util::VzStaticPool<VzPoint> _pool;
};

// Inline: a sprite takes a dozen points as it is made.
inline util::VzPool<VzPoint>& VzPoint::get_pool() noexcept { return _pool.pool; }

inline Ref<VzPoint> VzPoint::get(double x_, double y_) {
    Ref<VzPoint> p = get_pool().get();
    VzPoint& point = *p;
    // A subclass sees its writes.
    if (point.isPlain()) {
        point.x = x_;
        point.y = y_;
    } else {
        point.set(x_, y_);
    }
    point._inPool = false;
    return p;
}

} // namespace vudizi::math
