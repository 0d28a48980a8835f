// Region blur (V2), mask pass: the plain full-frame pass.
#include "vs_simple.vert"
