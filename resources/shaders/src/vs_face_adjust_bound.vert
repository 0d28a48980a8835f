// Vertex stage of the reshape bound's passes over the displacement maps.
#include "vs_displacement_map.glsl"
