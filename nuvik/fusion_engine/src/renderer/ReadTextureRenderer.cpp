/*
 * Renders in two steps: first the image is drawn into the private target, then the base render
 * runs again with drawing off so that the input becomes the output. The drawEnabled_ flag tells
 * bindOutput which step is running. SetSize must come before render and readPixels for there to be
 * a target.
 */
#include "nuvik/fusion_engine/src/renderer/ReadTextureRenderer.h"

#include "libs/time/src/TimeTrace.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"

namespace fusion {

ReadTextureRenderer::ReadTextureRenderer(FusionEngine* engine, const std::string& name)
    : SimpleRenderer(engine, name, "vs_readtexture", "fs_readtexture", kEffectsView) {}

ReadTextureRenderer::~ReadTextureRenderer() {
    if (target_ != nullptr) {
        target_->release();
        target_ = nullptr;
    }
}

void ReadTextureRenderer::setSize(uint32_t width, uint32_t height) {
    width_ = width;
    height_ = height;
    // An unchanged size keeps the target and its pixels, so calling this every frame costs no pool
    // traffic.
    if (target_ != nullptr && target_->width() == width && target_->height() == height) {
        return;
    }
    if (target_ != nullptr) {
        target_->release();
    }
    target_ = FrameBufferPool::getInstance().acquire(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                                     bgfx::TextureFormat::RGBA8);
}

bool ReadTextureRenderer::readPixels(uint8_t* destination) {
    if (target_ == nullptr || destination == nullptr) {
        return false;
    }
    // The read is only queued, so destination must stay alive until the pixels have arrived.
    bgfx::readTexture(target_->getTexture(0), destination, 0);
    return true;
}

bool ReadTextureRenderer::init() {
    SimpleRenderer::init();
    // Always true, so a failed base init does not stop the init of the enclosing graph.
    return true;
}

void ReadTextureRenderer::render() {
    // Being static, the trace is shared by all instances.
    static timeutil::TimeTrace trace("ReadTextureRenderer", true);
    trace.startCount();
    if (target_ != nullptr) {
        drawEnabled_ = true;
        SimpleRenderer::render();
    }
    // This second run happens with or without a target, so the chain gets its image either way.
    drawEnabled_ = false;
    SimpleRenderer::render();
    trace.endCount(100);
}

void ReadTextureRenderer::bindOutput() {
    if (!drawEnabled_) {
        SimpleRenderer::bindOutput();
        return;
    }
    bgfx::setViewRect(view_, 0, 0, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_));
    // Render raises drawEnabled_ only when target_ is set, which this line relies on.
    bgfx::setViewFrameBuffer(view_, target_->frameBufferHandle());
}

}  // namespace fusion
