#pragma once

#include "engine/core/IVzPooled.h"
#include "engine/core/VzPool.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"

#include <string>

namespace platform {
struct Rectangle;
}

namespace vudizi::math {

class VzPoint;

// A pooled axis-aligned rectangle, lent like points (get/put, weak/putWeak). Width and height
// may be negative; nothing normalises them.
// The pooled interface comes first and the flags before the coordinates, so that the flags fill
// the reference count's padding: 8 bytes less keeps each rectangle in a smaller heap block.
class VzRect : public util::IVzPooled, public RefCounted {
    VZ_CLASS_INFO()

    bool _weak = false;
    bool _inPool = false;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    [[nodiscard]] static util::VzPool<VzRect>& get_pool() noexcept { return _pool.pool; }
    [[nodiscard]] static Ref<VzRect> get(double x = 0, double y = 0, double width = 0, double height = 0);
    [[nodiscard]] static Ref<VzRect> weak(double x = 0, double y = 0, double width = 0, double height = 0);

    void construct(double x = 0, double y = 0, double width = 0, double height = 0) {
        set(x, y, width, height);
    }

    void put() override;
    void putWeak() {
        if (_weak) put();
    }
    VzRect* setSize(double width = 0, double height = 0);
    VzRect* setPosition(double x = 0, double y = 0);
    VzRect* set(double x = 0, double y = 0, double width = 0, double height = 0);
    VzRect* copyFrom(const Ref<VzRect>& rect);
    Ref<VzRect> copyTo(const Ref<VzRect>& rect) const;
    VzRect* copyFromFlash(const platform::Rectangle& flashRect);
    [[nodiscard]] platform::Rectangle copyToFlash() const;
    platform::Rectangle& copyToFlash(platform::Rectangle& flashRect) const;
    // Strict: rectangles that only touch do not overlap.
    [[nodiscard]] bool overlaps(const Ref<VzRect>& rect) const;
    // Edges included.
    [[nodiscard]] bool containsPoint(const Ref<VzPoint>& point) const;
    VzRect* unionRect(const Ref<VzRect>& rect);
    VzRect* floor();
    VzRect* ceil();
    VzRect* round();
    VzRect* fromTwoPoints(const Ref<VzPoint>& point1, const Ref<VzPoint>& point2);
    VzRect* unionWithPoint(const Ref<VzPoint>& point);
    VzRect* offset(double dx = 0, double dy = 0);
    void destroy() override {}
    [[nodiscard]] bool equals(const Ref<VzRect>& rect) const;
    // A result supplied by the caller keeps its values when the two do not overlap.
    Ref<VzRect> intersection(const Ref<VzRect>& rect, Ref<VzRect> result = nullptr) const;
    [[nodiscard]] std::string toString() const override;

    [[nodiscard]] double get_left() const { return x; }
    double set_left(double value);
    [[nodiscard]] double get_right() const { return x + width; }
    double set_right(double value);
    [[nodiscard]] double get_top() const { return y; }
    double set_top(double value);
    [[nodiscard]] double get_bottom() const { return y + height; }
    double set_bottom(double value);
    [[nodiscard]] bool get_isEmpty() const { return width == 0 || height == 0; }

private:
    static util::VzStaticPool<VzRect> _pool;
};

} // namespace vudizi::math
