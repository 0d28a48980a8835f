/*
 * Builds, combines, inverts and applies affine transforms, treating a point as a row vector
 * multiplied from the left, so in a product the left factor acts first.
 */
#include "nuvik/detector/src/Affine2D.h"

#include <cmath>

namespace detector {

Point2f Affine2D::apply(Point2f p, const Affine2D& m) {
    const double x = p.x;
    const double y = p.y;
    return {static_cast<float>(m.a * x + m.c * y + m.tx), static_cast<float>(m.b * x + m.d * y + m.ty)};
}

Affine2D Affine2D::concat(const Affine2D& p, const Affine2D& q) {
    return {p.a * q.a + p.b * q.c,          p.a * q.b + p.b * q.d,
            p.c * q.a + p.d * q.c,          p.c * q.b + p.d * q.d,
            p.tx * q.a + p.ty * q.c + q.tx, p.tx * q.b + p.ty * q.d + q.ty};
}

Affine2D Affine2D::invert(const Affine2D& m) {
    const double det = m.a * m.d - m.b * m.c;
    // A near-singular matrix comes back as it was, with no signal to the caller: a uniform scale
    // of 0.0005 has determinant 2.5e-7 and is returned uninverted.
    if (std::fabs(static_cast<float>(det)) < 1e-6f) {
        return m;
    }
    const double inv = 1.0 / det;
    // Example: scale 2 with translation (4, 6) has inv 0.25 and gives scale 0.5 with translation
    // (-2, -3).
    return {m.d * inv,
            -m.b * inv,
            -m.c * inv,
            m.a * inv,
            (m.c * m.ty - m.d * m.tx) * inv,
            (m.b * m.tx - m.a * m.ty) * inv};
}

Affine2D Affine2D::makeRotation(double theta) {
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    return {cs, sn, -sn, cs, 0.0, 0.0};
}

Affine2D Affine2D::makeTranslation(double tx, double ty) { return {1.0, 0.0, 0.0, 1.0, tx, ty}; }

}  // namespace detector
