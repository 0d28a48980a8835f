// Region blur (V2), face-box pass: one quad over a face's box, in clip space.
#include "vs_simple.vert"
