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
    // New geometry in place of the old (whose buffers and owned memory go),
    // so a mesh rewritten every pass creates no parameter.
    void set(const void* vertices, uint32_t vertexBytes, const bgfx::VertexLayout& layout, const void* indices,
             uint32_t indexBytes, uint8_t ownsVertices, uint8_t ownsIndices);

    bgfx::VertexBufferHandle vertexBuffer() const { return vertexBuffer_; }
    bgfx::IndexBufferHandle indexBuffer() const { return indexBuffer_; }

private:
    void releaseGeometry();

    const void* vertices_ = nullptr;
    const void* indices_ = nullptr;
    uint8_t ownsVertices_ = 0;
    uint8_t ownsIndices_ = 0;
    bgfx::VertexBufferHandle vertexBuffer_ = BGFX_INVALID_HANDLE;
    bgfx::IndexBufferHandle indexBuffer_ = BGFX_INVALID_HANDLE;
};

}  // namespace fusion
