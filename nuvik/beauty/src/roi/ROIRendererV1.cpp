/*
 * Draws each face's landmark mesh over the blurred frame, sampling the untouched one. init
 * prepares the vertex layout and index copy that render uses for every face. render rearranges the
 * bound buffers once, before the loop, then refills the shared vertex array and draws face by
 * face.
 */
#include "nuvik/beauty/src/roi/ROIRendererV1.h"

#include <algorithm>

#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/detector/src/FaceShape.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

bool ROIRendererV1::init() {
    fusion::SimpleRenderer::init();
    // Two plus two floats make 16 bytes a vertex, which must match the four floats render writes
    // for each point.
    layout_.begin(bgfx::RendererType::Noop)
        .add(bgfx::Attrib::Position, 2, bgfx::AttribType::Float, false, false)
        .add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float, false, false)
        .end();
    std::fill(std::begin(vertices_), std::end(vertices_), 0.0f);
    std::copy(std::begin(kRoiMeshIndices), std::end(kRoiMeshIndices), indices_);
    return true;
}

void ROIRendererV1::render() {
    if (faces_.empty() || inputs_.size() < 2) {
        drawEnabled_ = false;
        fusion::SimpleRenderer::render();
        return;
    }
    drawEnabled_ = true;
    // Draw onto the blurred frame: it becomes the output, and the untouched
    // frame stays the one input the mesh samples.
    fusion::FrameBuffer* blurred = inputs_[1];
    // Retained before the old output is released, so the count cannot reach zero in between if
    // both are the same buffer.
    blurred->retain(1);
    if (output_ != nullptr) {
        output_->release();
    }
    output_ = blurred;
    // Both inputs must be bound again before the next render; with one left, it would take the
    // pass-through branch above.
    inputs_.erase(inputs_.begin() + 1);
    for (const auto& face : faces_) {
        float width = 0.0f, height = 0.0f;
        face->getImageSize(width, height);
        const detector::PointPair* points = face->getLandmarks(detector::SHAPE_165);
        if (points == nullptr || width <= 0.0f || height <= 0.0f) {
            continue;
        }
        // All 165 points are converted, though the mesh indices reach only point 124. Point 2
        // fills floats 8 to 11.
        for (uint32_t i = 0; i < kVertexCount; ++i) {
            const MeshVertex vertex = meshVertex(points[i][0], points[i][1], width, height);
            vertices_[i * 4 + 0] = vertex.clipX;
            vertices_[i * 4 + 1] = vertex.clipY;
            vertices_[i * 4 + 2] = vertex.u;
            vertices_[i * 4 + 3] = vertex.v;
        }
        setVertices(vertices_, sizeof(vertices_), layout_, indices_, sizeof(indices_), 0, 0);
        fusion::SimpleRenderer::render();
    }
}

}  // namespace nuvik
