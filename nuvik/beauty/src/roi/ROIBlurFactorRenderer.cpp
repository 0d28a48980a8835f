/*
 * Draws face boxes straight into the mask that arrives as input 0. bindOutput first makes that
 * mask the output, and render then submits one textured quad for each usable face. The face list
 * comes from setFaces and is kept between frames until replaced.
 */
#include "nuvik/beauty/src/roi/ROIBlurFactorRenderer.h"

#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/Geometry.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

void ROIBlurFactorRenderer::bindOutput() {
    fusion::FrameBuffer* mask = inputs_.empty() ? nullptr : inputs_.front();
    // When the mask is already the output, no second reference is taken. Otherwise the new buffer
    // is retained before the old one is released.
    if (mask != nullptr && output_ != mask) {
        mask->retain(1);
        if (output_ != nullptr) {
            output_->release();
        }
        output_ = mask;
    }
    fusion::SimpleRenderer::bindOutput();
}

void ROIBlurFactorRenderer::render() {
    drawEnabled_ = !faces_.empty() && !inputs_.empty();
    if (!drawEnabled_) {
        fusion::SimpleRenderer::render();
        return;
    }
    for (const auto& face : faces_) {
        const auto feature = face->getLatestFeature();
        float width = 0.0f, height = 0.0f;
        face->getImageSize(width, height);
        // A face without a feature or image size is skipped alone; the others are still drawn.
        if (!feature || width <= 0.0f || height <= 0.0f) {
            continue;
        }
        const FaceRect box = feature->getFaceRect();
        const float left = box.x, right = box.x + box.width, top = box.y, bottom = box.y + box.height;
        // Top left, top right, bottom left, bottom right: quadIndices refers to the corners by
        // this order.
        const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
        for (int i = 0; i < 4; ++i) {
            const MeshVertex vertex = meshVertex(corners[i][0], corners[i][1], width, height);
            // Five floats a corner, so corner 2 starts at float 10.
            float* v = vertices_ + i * 5;
            v[0] = vertex.clipX;
            v[1] = vertex.clipY;
            v[2] = 0.0f;
            v[3] = vertex.u;
            v[4] = vertex.v;
        }
        setVertices(vertices_, sizeof(vertices_), fusion::makePosTexcoordLayout(), fusion::quadIndices,
                    sizeof(fusion::quadIndices), 0, 0);
        // Drawn inside the loop because the next face refills vertices_.
        fusion::SimpleRenderer::render();
    }
}

}  // namespace nuvik
