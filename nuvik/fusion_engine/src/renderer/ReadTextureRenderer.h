// ReadTextureRenderer: copies the chain's image into an RGBA8 target that the
// filter manager reads back for recognition, and passes the image on
// unchanged (its output is its first input). The target is pooled, taken by
// the first setSize and replaced only when the size changes. Before any
// setSize there is no target: render passes the image on without drawing and
// readPixels answers false. The chain links it only with the read-texture
// chain flag, which the engine does not set.
#pragma once

#include <cstdint>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace fusion {

class ReadTextureRenderer : public SimpleRenderer {
public:
    ReadTextureRenderer(FusionEngine* engine, const std::string& name);
    ~ReadTextureRenderer() override;

    // Stores the size and keeps or replaces the target to match it.
    void setSize(uint32_t width, uint32_t height);
    OutputSize getSize() const { return {width_, height_}; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    FrameBuffer* target() const { return target_; }
    // Requests the target's pixels into destination (width x height x 4
    // bytes), filled by the rendering layer at the next frame. False when
    // there is no target yet.
    bool readPixels(uint8_t* destination);

    bool init() override;
    void render() override;
    void bindOutput() override;

private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    FrameBuffer* target_ = nullptr;  // one reference held
};

}  // namespace fusion
