#pragma once

#include <cmath>

namespace platform {

// The display kit's plain 2-D point value.
struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}

    [[nodiscard]] double length() const { return std::sqrt(x * x + y * y); }
    void setTo(double x_, double y_) {
        x = x_;
        y = y_;
    }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    [[nodiscard]] Point add(const Point& o) const { return {x + o.x, y + o.y}; }
    [[nodiscard]] Point subtract(const Point& o) const { return {x - o.x, y - o.y}; }
    // Scales to the given length; a zero point stays zero.
    void normalize(double thickness);
    [[nodiscard]] static double distance(const Point& a, const Point& b) { return a.subtract(b).length(); }
    bool operator==(const Point&) const = default;
};

inline void Point::normalize(double thickness) {
    const double len = length();
    if (len == 0) return;
    x = x / len * thickness;
    y = y / len * thickness;
}

} // namespace platform
