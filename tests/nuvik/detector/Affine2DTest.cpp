/*
 * Checks inversion and concatenation of affine transforms by applying them to points with known
 * results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nuvik/detector/src/Affine2D.h"

namespace detector {
namespace {

TEST(Affine2D, InvertUndoesAndRefusesSingular) {
    const Affine2D t = Affine2D::makeTranslation(3.5, -2.0);
    const Affine2D inv = Affine2D::invert(t);
    EXPECT_EQ(inv.tx, -3.5);
    EXPECT_EQ(inv.ty, 2.0);
    EXPECT_EQ(inv.a, 1.0);
    EXPECT_EQ(inv.d, 1.0);

    // The determinant is 2 * 3 - 1 * (-1) = 7, so this one can be inverted. Points hold floats,
    // hence the tolerance.
    const Affine2D general{2.0, 1.0, -1.0, 3.0, 5.0, 7.0};
    const Point2f p{4.0f, -6.0f};
    const Point2f back = Affine2D::apply(Affine2D::apply(p, general), Affine2D::invert(general));
    EXPECT_NEAR(back.x, p.x, 1e-5f);
    EXPECT_NEAR(back.y, p.y, 1e-5f);

    // The determinant is about 1e-7, not exactly zero, yet it counts as singular and the input
    // comes back unchanged.
    const Affine2D singular{1.0, 2.0, 2.0, 4.0 + 1e-7, 1.0, 1.0};
    const Affine2D same = Affine2D::invert(singular);
    EXPECT_EQ(same.a, singular.a);
    EXPECT_EQ(same.d, singular.d);
    EXPECT_EQ(same.tx, singular.tx);
}

TEST(Affine2D, ConcatAppliesFirstThenSecond) {
    const Affine2D rotate = Affine2D::makeRotation(M_PI / 2);
    const Affine2D shift = Affine2D::makeTranslation(10.0, 0.0);
    // Rotating (1, 0) a quarter turn gives (0, 1); shifting then gives (10, 1).
    const Point2f p = Affine2D::apply({1.0f, 0.0f}, Affine2D::concat(rotate, shift));
    EXPECT_NEAR(p.x, 10.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    // The other order shifts (1, 0) to (11, 0) first, and the quarter turn then takes it to (0,
    // 11).
    const Point2f q = Affine2D::apply({1.0f, 0.0f}, Affine2D::concat(shift, rotate));
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.y, 11.0f, 1e-5f);
}

}  // namespace
}  // namespace detector
