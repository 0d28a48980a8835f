// The full-screen rectangle every simple pass draws: two triangles covering
// the target, with texture coordinates that map an input upright onto it
// (clip-space top, y = 1, samples the image's first row, v = 0). Static data:
// the rendering layer references it without copying.
#pragma once

#include <cstdint>

#include <bgfx/bgfx.h>

namespace fusion {

// Four vertices of x, y, z, u, v (20 bytes each, 80 in all).
extern const float quadVertices[20];
// Triangles (0, 1, 2) and (1, 3, 2): 12 bytes.
extern const uint16_t quadIndices[6];

// Position (3 floats) then texture coordinate 0 (2 floats): 20-byte stride.
bgfx::VertexLayout makePosTexcoordLayout();

}  // namespace fusion
