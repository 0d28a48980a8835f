// Vertex stage of the smoothing suite.
#include "quad_vertex.glsl"
