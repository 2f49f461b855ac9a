/*
 * Checks matrix, rectangle and colour transform arithmetic against values worked out by hand,
 * including the order in which combined transforms apply.
 */
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace platform;

TEST(Matrix, ConcatRotateInvert) {
    Matrix m;
    m.scale(2, 3);
    m.rotate(std::numbers::pi / 2);
    m.translate(10, 0);
    // The steps apply in call order: (1, 1) scales to (2, 3), turns to (-3, 2) and moves to (7,
    // 2).
    const Point p = m.transformPoint({1, 1});
    EXPECT_NEAR(p.x, 10 - 3, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    Matrix inv = m;
    inv.invert();
    const Point back = inv.transformPoint(p);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
    Matrix singular(0, 0, 0, 0, 4, 5);
    singular.invert();
    // Without an inverse, the zero coefficients stay and the translation is negated.
    EXPECT_EQ(singular, Matrix(0, 0, 0, 0, -4, -5));
    Matrix a(1, 0, 0, 1, 5, 0), b(2, 0, 0, 2, 0, 0);
    a.concat(b); // translate, then scale: the translation scales too
    EXPECT_EQ(a, Matrix(2, 0, 0, 2, 10, 0));
    // The matrix maps (x, y) to (-y, x), so x spans -2 to 0 and y spans 0 to 4.
    const Rectangle bounds = Matrix(0, 1, -1, 0, 0, 0).transformRect({0, 0, 4, 2});
    EXPECT_EQ(bounds, Rectangle(-2, 0, 2, 4));
}

TEST(Rectangle, IntersectionUnionContains) {
    const Rectangle a(0, 0, 10, 10), b(5, 5, 10, 10), c(20, 20, 1, 1);
    EXPECT_EQ(a.intersection(b), Rectangle(5, 5, 5, 5));
    EXPECT_TRUE(a.intersection(c).isEmpty());
    EXPECT_FALSE(a.intersects(Rectangle(10, 0, 5, 5))); // touching edges do not overlap
    EXPECT_EQ(a.unionWith(c), Rectangle(0, 0, 21, 21));
    EXPECT_EQ(Rectangle().unionWith(c), c);
    EXPECT_TRUE(a.contains(0, 0));
    // Right and bottom edges are exclusive.
    EXPECT_FALSE(a.contains(10, 5));
}

TEST(ColorTransform, ColorAndConcat) {
    ColorTransform t;
    t.set_color(0x336699);
    EXPECT_EQ(t.get_color(), 0x336699u);
    EXPECT_EQ(t.redMultiplier, 0);
    ColorTransform outer(0.5, 0.5, 0.5, 0.5, 10, 0, 0, 0);
    // The argument applies first: (2r + 4) * 0.5 + 10 = r + 12.
    outer.concat(ColorTransform(2, 1, 1, 1, 4, 0, 0, 0));
    EXPECT_EQ(outer.redMultiplier, 1);
    EXPECT_EQ(outer.redOffset, 12);
}
