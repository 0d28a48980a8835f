// Display: the plain full-frame pass over the view rectangle.
#include "vs_simple.vert"
