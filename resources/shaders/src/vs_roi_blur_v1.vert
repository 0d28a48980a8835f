// Region blur (V1), blur pass: the plain full-frame pass.
#include "vs_simple.vert"
