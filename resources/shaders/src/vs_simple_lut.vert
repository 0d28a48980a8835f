// Vertex stage of the colour lookup table pass: the plain full-frame pass.
#include "vs_simple.vert"
