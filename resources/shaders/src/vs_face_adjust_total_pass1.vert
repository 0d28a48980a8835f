// Vertex stage of the reshape sliders' map pass over the slider map.
#include "vs_displacement_map.glsl"
