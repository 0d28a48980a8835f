/*
 * Supplies the display pass with its alpha uniform and its target, and leaves the drawing to
 * SimpleRenderer. The view rectangle comes from setSize and not from the target, so a size must be
 * set before the first draw.
 */
#include "nuvik/fusion_engine/src/renderer/DisplayRenderer.h"

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"

#define NUVIK_LOG_SOURCE "nuvik/fusion_engine/src/renderer/DisplayRenderer"

namespace fusion {

DisplayRenderer::DisplayRenderer(FusionEngine* engine, const std::string& name)
    : SimpleRenderer(engine, name, "vs_display", "fs_display", kDisplayView) {
    // Gives "u_param" a value from the start, so alpha is kept unless the owner says otherwise.
    SetAlphaEnable(true);
}

void DisplayRenderer::SetAlphaEnable(bool enable) {
    NUVIK_LOG(LOG_LEVEL_INFO, 46, "fusion::DisplayRenderer::SetAlphaEnable", "enable_alpha %d", enable ? 1 : 0);
    // The shader value is the inverse of the flag: enable true stores 0, false stores 1.
    setVec4("u_param", enable ? 0.0f : 1.0f, 0.0f, 0.0f, 0.0f);
}

void DisplayRenderer::bindOutput() {
    bgfx::setViewRect(view_, 0, 0, static_cast<uint16_t>(size_.width), static_cast<uint16_t>(size_.height));
    // The invalid handle is the window's back buffer.
    const bool intoOutput = toFrameBuffer_ && output_ != nullptr;
    // The flag alone is not enough: with a null output_ the image still goes to the back buffer.
    bgfx::setViewFrameBuffer(view_, intoOutput ? output_->frameBufferHandle()
                                               : bgfx::FrameBufferHandle BGFX_INVALID_HANDLE);
}

}  // namespace fusion
