// Region blur (V2), final pass: the plain full-frame pass.
#include "vs_simple.vert"
