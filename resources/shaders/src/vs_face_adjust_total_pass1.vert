// Vertex stage of the reshape sliders' map pass: the plain full-frame pass
// over the 65x65 map.
#include "vs_simple.vert"
