// DisplayRenderer: presents the chain's image, into the window's back buffer
// (in our layer an offscreen target of the window's size) or, with
// toFrameBuffer, into its output frame buffer, on view 3. The chain links it
// only with the display chain flag, which the engine does not set.
// "u_param".x is 0 to keep the image's alpha, 1 to present it opaque.
#pragma once

#include <cstdint>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace fusion {

class DisplayRenderer : public SimpleRenderer {
public:
    DisplayRenderer(FusionEngine* engine, const std::string& name);

    // Logged at level 2; sets "u_param" anew (a release deletes it, so an
    // owner that uses the renderer again afterwards sets it again).
    void SetAlphaEnable(bool enable);
    void setToFrameBuffer(bool toFrameBuffer) { toFrameBuffer_ = toFrameBuffer; }
    // The view rectangle, from the top-left corner of the target.
    void setSize(OutputSize size) { size_ = size; }
    bool toFrameBuffer() const { return toFrameBuffer_; }
    OutputSize size() const { return size_; }

    void bindOutput() override;

private:
    OutputSize size_{0, 0};
    bool toFrameBuffer_ = false;
};

}  // namespace fusion
