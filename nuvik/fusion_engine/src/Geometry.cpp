/*
 * Holds the vertices and indices of the full-screen quad and describes their layout to bgfx.
 */
#include "nuvik/fusion_engine/src/Geometry.h"

namespace fusion {

const float quadVertices[20] = {
    -1.0f, 1.0f,  0.0f, 0.0f, 0.0f,  //
    1.0f,  1.0f,  0.0f, 1.0f, 0.0f,  //
    -1.0f, -1.0f, 0.0f, 0.0f, 1.0f,  //
    1.0f,  -1.0f, 0.0f, 1.0f, 1.0f,  //
};

// Both triangles run clockwise in clip space and share the edge between vertices 1 and 2.
const uint16_t quadIndices[6] = {0, 1, 2, 1, 3, 2};

bgfx::VertexLayout makePosTexcoordLayout() {
    bgfx::VertexLayout layout;
    // The order of the add calls sets the offsets: position at byte 0, texture coordinate at byte
    // 12.
    layout.begin(bgfx::RendererType::Noop)
        .add(bgfx::Attrib::Position, 3, bgfx::AttribType::Float, false, false)
        .add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float, false, false)
        .end();
    return layout;
}

}  // namespace fusion
