// The slots of the reshape sliders' uniforms and the host scales their map
// shader undoes: the shader's own contract file, read as C++, so the tables
// and the shader cannot drift apart.
#pragma once

namespace nuvik::reshape_slots {

#include "resources/shaders/src/reshape_slots.glsl"

}  // namespace nuvik::reshape_slots
