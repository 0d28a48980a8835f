// VertexParameter: indexed geometry (16-bit indices) in static buffers. The
// memory is referenced, not copied: it must stay valid until the bgfx::frame
// after construction has returned (the full-screen rectangle is static);
// with an own flag the block (from malloc) is freed with the parameter.
#pragma once

#include <cstdint>

#include <bgfx/bgfx.h>

#include "nuvik/fusion_engine/src/renderer/Parameter.h"

namespace fusion {

class VertexParameter : public Parameter {
public:
    VertexParameter(const void* vertices, uint32_t vertexBytes, const bgfx::VertexLayout& layout, const void* indices,
                    uint32_t indexBytes, uint8_t ownsVertices, uint8_t ownsIndices);
    ~VertexParameter() override;
    void apply() override;

    bgfx::VertexBufferHandle vertexBuffer() const { return vertexBuffer_; }
    bgfx::IndexBufferHandle indexBuffer() const { return indexBuffer_; }

private:
    const void* vertices_;
    const void* indices_;
    uint8_t ownsVertices_;
    uint8_t ownsIndices_;
    bgfx::VertexBufferHandle vertexBuffer_ = BGFX_INVALID_HANDLE;
    bgfx::IndexBufferHandle indexBuffer_ = BGFX_INVALID_HANDLE;
};

}  // namespace fusion
