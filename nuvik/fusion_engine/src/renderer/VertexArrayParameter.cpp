/*
 * Wraps one bgfx dynamic vertex buffer: construction creates it over the caller's memory, apply
 * binds it to stream 0 for the next draw, and destruction releases the buffer and, when owned, the
 * memory.
 */
#include "nuvik/fusion_engine/src/renderer/VertexArrayParameter.h"

#include <cstdlib>

#include "nuvik/fusion_engine/src/Handles.h"

namespace fusion {

VertexArrayParameter::VertexArrayParameter(const void* vertices, uint32_t vertexBytes,
                                           const bgfx::VertexLayout& layout, uint8_t ownsVertices)
    : vertices_(vertices),
      ownsVertices_(ownsVertices),
      dynamicBuffer_(bgfx::createDynamicVertexBuffer(bgfx::makeRef(vertices, vertexBytes), layout, 0)) {}

VertexArrayParameter::~VertexArrayParameter() {
    if (ownsVertices_ != 0) {
        std::free(const_cast<void*>(vertices_));
    }
    destroyIfValid(dynamicBuffer_);
}

void VertexArrayParameter::apply() {
    bgfx::setVertexBuffer(0, dynamicBuffer_);
}

}  // namespace fusion
