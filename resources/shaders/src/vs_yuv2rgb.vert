// Input conversion: the full-frame rectangle through the pass's model (the
// viewport's rotation) and projection (x flipped for a mirrored viewport).
#include "vs_simple.vert"
