// GLRenderer: a step that draws with a shader program. Every setter stores
// one parameter under a name, replacing any parameter of that name; values
// are copied at the call (geometry memory stays referenced).
#pragma once

#include <cstdint>
#include <string>

#include <bgfx/bgfx.h>

#include "nuvik/fusion_engine/src/TextureRef.h"
#include "nuvik/fusion_engine/src/renderer/Renderer.h"

namespace fusion {

class GLRenderer : public Renderer {
public:
    // Stored as "vertex". With an own flag the memory (from malloc) passes to
    // the parameter; otherwise it must outlive the next bgfx::frame.
    virtual void setVertices(const void* vertices, uint32_t vertexBytes, const bgfx::VertexLayout& layout,
                             const void* indices, uint32_t indexBytes, uint8_t ownVertices, uint8_t ownIndices) = 0;
    virtual void setTexture(const std::string& sampler, TextureRef texture, uint32_t stage) = 0;
    virtual void setVec4(const std::string& name, float x, float y, float z, float w) = 0;
    virtual void setMat4(const std::string& name, const float matrix[16]) = 0;
    virtual void setFloatArray(const std::string& name, const float* values, uint16_t count) = 0;
    // Stored as "mvp": the model transform and the view's view and projection.
    virtual void setMVP(const float model[16], const float view[16], const float projection[16]) = 0;
    // Stored as "model".
    virtual void setModel(const float model[16]) = 0;
    virtual void bindInputs() = 0;
    virtual void bindOutput() = 0;
    virtual void applyParameters() = 0;
};

}  // namespace fusion
