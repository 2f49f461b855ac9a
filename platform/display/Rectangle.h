/*
 * Stores a corner and a size and derives the right and bottom edges on demand, so moving the
 * corner moves the whole rectangle. intersects relies on intersection, which like contains treats
 * the right and bottom edges as outside.
 */
#pragma once

#include "platform/display/Point.h"

#include <algorithm>

namespace platform {

// The display kit's axis-aligned rectangle value; a width or height of 0 or less is empty.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    [[nodiscard]] double left() const { return x; }
    [[nodiscard]] double top() const { return y; }
    [[nodiscard]] double right() const { return x + width; }
    [[nodiscard]] double bottom() const { return y + height; }
    [[nodiscard]] bool isEmpty() const { return width <= 0 || height <= 0; }
    void setTo(double x_, double y_, double w, double h) {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }
    void setEmpty() { setTo(0, 0, 0, 0); }
    // Half-open: with x = 0 and width 10, px = 0 is inside and px = 10 is not, so rectangles side
    // by side never share a point.
    [[nodiscard]] bool contains(double px, double py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    [[nodiscard]] bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    [[nodiscard]] bool intersects(const Rectangle& o) const { return !intersection(o).isEmpty(); }
    // The overlap; an empty rectangle (all zero) when there is none.
    [[nodiscard]] Rectangle intersection(const Rectangle& o) const {
        const double l = std::max(x, o.x), t = std::max(y, o.y);
        const double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Rectangles that only touch have no overlap, so intersects is false for them.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    // The smallest rectangle holding both; an empty side gives the other.
    [[nodiscard]] Rectangle unionWith(const Rectangle& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    // Moves every side out, so x = 5 and width 10 with dx = 2 become 3 and 14. Negative amounts
    // shrink, and may leave a negative size, which isEmpty reports as empty.
    void inflate(double dx, double dy) {
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
    }
    bool operator==(const Rectangle&) const = default;
};

} // namespace platform
