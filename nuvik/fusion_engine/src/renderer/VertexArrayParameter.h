// VertexArrayParameter: non-indexed geometry in a dynamic vertex buffer.
// The vertices are referenced, not copied: they must stay valid until the
// bgfx::frame after construction has returned; with ownsVertices the block
// (from malloc) is freed with the parameter.
#pragma once

#include <cstdint>

#include <bgfx/bgfx.h>

#include "nuvik/fusion_engine/src/renderer/Parameter.h"

namespace fusion {

class VertexArrayParameter : public Parameter {
public:
    VertexArrayParameter(const void* vertices, uint32_t vertexBytes, const bgfx::VertexLayout& layout,
                         uint8_t ownsVertices);
    ~VertexArrayParameter() override;
    void apply() override;

    bgfx::DynamicVertexBufferHandle dynamicBuffer() const { return dynamicBuffer_; }

private:
    const void* vertices_;
    uint8_t ownsVertices_;
    bgfx::DynamicVertexBufferHandle dynamicBuffer_;
};

}  // namespace fusion
