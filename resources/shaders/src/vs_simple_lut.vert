// Vertex stage of the colour lookup table pass.
#include "quad_vertex.glsl"
