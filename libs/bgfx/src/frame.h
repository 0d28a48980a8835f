// Frame: everything recorded between two frame() calls, which the back end
// executes. View state persists across frames; the rest is per frame.
#pragma once

#include <bgfx/bgfx.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bgfx {

constexpr uint32_t kMaxViews = 256;
constexpr uint32_t kMaxTextureStages = 8;

struct ViewState {
    uint16_t x = 0, y = 0, width = 0, height = 0; // zero size: the whole target
    uint16_t clearFlags = BGFX_CLEAR_NONE;
    uint32_t clearRgba = 0x000000ff;
    float clearDepth = 1.0f;
    uint8_t clearStencil = 0;
    uint16_t frameBuffer = kInvalidHandle; // invalid: the back buffer
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct TextureBinding {
    uint16_t texture = kInvalidHandle;
    uint16_t sampler = kInvalidHandle; // the sampler uniform
    uint32_t flags = BGFX_SAMPLER_INTERNAL_DEFAULT;
};

// One setUniform: num elements starting at offset floats into Frame::uniformData.
struct UniformValue {
    uint16_t handle;
    uint16_t num;
    uint32_t offset;
};

struct RenderDraw {
    ViewId view = 0;
    uint16_t program = kInvalidHandle;
    uint64_t state = BGFX_STATE_DEFAULT;
    uint32_t blendRgba = 0;
    uint16_t scissor[4] = {0, 0, 0, 0}; // x, y, width, height; no limit while empty
    bool dynamicVertexBuffer = false;
    uint16_t vertexBuffer = kInvalidHandle;
    uint32_t startVertex = 0;
    uint32_t numVertices = UINT32_MAX;
    uint16_t indexBuffer = kInvalidHandle;
    uint32_t startIndex = 0;
    uint32_t numIndices = UINT32_MAX;
    TextureBinding bindings[kMaxTextureStages];
    uint32_t uniformBegin = 0; // range in Frame::uniforms
    uint32_t uniformEnd = 0;
    float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct BlitItem {
    ViewId view;
    uint16_t src, dst;
    uint8_t srcMip, dstMip;
    uint16_t srcX, srcY, dstX, dstY;
    uint16_t width, height; // UINT16_MAX: up to the edge of the source
};

struct ReadItem {
    uint16_t texture;
    void* data;
    uint8_t mip;
};

struct ScreenShotItem {
    uint16_t frameBuffer; // invalid: the back buffer
    std::string filePath;
};

struct Frame {
    const ViewState* views = nullptr;    // kMaxViews entries
    std::vector<bool> viewUsed;          // touched or drawn this frame
    std::vector<RenderDraw> draws;       // sorted by view, stable, before execution
    std::vector<BlitItem> blits;         // sorted by view, stable
    std::vector<ReadItem> reads;
    std::vector<ScreenShotItem> screenShots;
    std::vector<UniformValue> uniforms;
    std::vector<float> uniformData;

    void clear()
    {
        viewUsed.assign(kMaxViews, false);
        draws.clear();
        blits.clear();
        reads.clear();
        screenShots.clear();
        uniforms.clear();
        uniformData.clear();
    }
};

} // namespace bgfx
