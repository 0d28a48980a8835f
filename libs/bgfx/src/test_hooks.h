// Switches of the rendering layer that only its tests set, to reach paths this
// driver would not take. They are not exported from the engine library and read
// nothing from the environment, so no host can change how the engine renders.
#pragma once

namespace bgfx {

// The GL back ends started from now on flip y in their vertex shaders, as on
// drivers without clip control, when enabled is true.
void setShaderFlipForTesting(bool enabled);

} // namespace bgfx
