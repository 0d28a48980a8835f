// Point2f: one landmark position in pixels of the detection image (x right, y down).
#pragma once

namespace detector {

struct Point2f {
    float x;
    float y;
};

// A landmark set's storage: one x, y pair per index.
using PointPair = float[2];

}  // namespace detector
