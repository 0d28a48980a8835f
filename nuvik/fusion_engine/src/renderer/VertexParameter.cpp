/*
 * Holds one indexed mesh as a pair of static bgfx buffers. The constructor and set share one path,
 * which drops the previous geometry and then builds the new buffers; apply binds both for the next
 * draw.
 */
#include "nuvik/fusion_engine/src/renderer/VertexParameter.h"

#include <cstdlib>

#include "nuvik/fusion_engine/src/Handles.h"

namespace fusion {

VertexParameter::VertexParameter(const void* vertices, uint32_t vertexBytes, const bgfx::VertexLayout& layout,
                                 const void* indices, uint32_t indexBytes, uint8_t ownsVertices, uint8_t ownsIndices) {
    set(vertices, vertexBytes, layout, indices, indexBytes, ownsVertices, ownsIndices);
}

VertexParameter::~VertexParameter() {
    releaseGeometry();
}

void VertexParameter::set(const void* vertices, uint32_t vertexBytes, const bgfx::VertexLayout& layout,
                          const void* indices, uint32_t indexBytes, uint8_t ownsVertices, uint8_t ownsIndices) {
    // Has to run before the members are overwritten, as it frees through the old pointers and
    // flags; the new pointers must not be blocks already owned here.
    releaseGeometry();
    vertices_ = vertices;
    indices_ = indices;
    ownsVertices_ = ownsVertices;
    ownsIndices_ = ownsIndices;
    vertexBuffer_ = bgfx::createVertexBuffer(bgfx::makeRef(vertices, vertexBytes), layout, 0);
    indexBuffer_ = bgfx::createIndexBuffer(bgfx::makeRef(indices, indexBytes), 0);
}

void VertexParameter::releaseGeometry() {
    if (ownsVertices_ != 0) {
        std::free(const_cast<void*>(vertices_));
    }
    if (ownsIndices_ != 0) {
        std::free(const_cast<void*>(indices_));
    }
    // Cleared so that a repeated release cannot free the same block twice.
    ownsVertices_ = ownsIndices_ = 0;
    destroyIfValid(vertexBuffer_);
    destroyIfValid(indexBuffer_);
}

void VertexParameter::apply() {
    bgfx::setVertexBuffer(0, vertexBuffer_);
    bgfx::setIndexBuffer(indexBuffer_);
}

}  // namespace fusion
