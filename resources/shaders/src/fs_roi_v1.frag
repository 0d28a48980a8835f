// Region blur (V1), face pass: the untouched frame inside the face mesh, drawn
// over the blurred frame, so the face stays sharp against a blurred scene.
#include "fs_simple.frag"
