// Vertex stage of the mesh items' map pass: the plain full-frame pass over the
// 65x65 map.
#include "vs_simple.vert"
