// The 165-point landmark set, continued in place from a finished 95-point set:
// extendTo165, setExtendedVisibility, addBorderMidpoints, in this order.
// Indices 0..89 keep their 95-point meaning; 90..164 add the temples, the
// forehead arc, a frame around the nose tip, the eye surrounds and the border
// midpoints (see LandmarkIndex.h).
#pragma once

#include "nuvik/detector/src/Point2f.h"

namespace detector {

// Points 90..130, and the eye rings, 55 and 63 re-ordered where an eye outline
// runs the other way. spread: half the nose frame's side in units of the
// distance between the eye centres (3.0 for the engine).
void extendTo165(PointPair* points, float spread);
// Visibilities 90..130.
void setExtendedVisibility(float* visibilities);
// Points and visibilities 131..164.
void addBorderMidpoints(PointPair* points, float* visibilities);

}  // namespace detector
