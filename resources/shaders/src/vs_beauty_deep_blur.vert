// Vertex stage of the deep-smoothing blur: the plain full-frame pass.
#include "vs_simple.vert"
