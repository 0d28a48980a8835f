// Affine2D: a 2-D affine transform in double precision, mapping (x, y) to
// (a*x + c*y + tx, b*x + d*y + ty). Used by the 165-point construction and the
// face-off mesh; a plain value type.
#pragma once

#include "nuvik/detector/src/Point2f.h"

namespace detector {

struct Affine2D {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    // The point m maps p to, computed in f64 and returned in f32.
    static Point2f apply(Point2f p, const Affine2D& m);
    // Applies first, then second.
    static Affine2D concat(const Affine2D& first, const Affine2D& second);
    // The inverse; m unchanged when |det| (taken in f32) is below 1e-6.
    static Affine2D invert(const Affine2D& m);
    // Rotation by theta radians: (cos, sin, -sin, cos, 0, 0).
    static Affine2D makeRotation(double theta);
    static Affine2D makeTranslation(double tx, double ty);
};

}  // namespace detector
