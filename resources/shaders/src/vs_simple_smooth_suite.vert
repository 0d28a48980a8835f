// Vertex stage of the smoothing suite: the plain full-frame pass.
#include "vs_simple.vert"
