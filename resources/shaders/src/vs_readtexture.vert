// Read-texture copy: the plain full-frame pass into the read-back target.
#include "vs_simple.vert"
