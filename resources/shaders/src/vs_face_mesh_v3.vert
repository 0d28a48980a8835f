// Vertex stage of the mesh items' map pass over the item map.
#include "vs_displacement_map.glsl"
