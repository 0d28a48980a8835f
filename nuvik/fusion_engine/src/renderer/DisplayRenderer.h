// DisplayRenderer: presents the chain's image, into the back buffer or into
// its output frame buffer. The chain links it only with the display chain
// flag, which the engine does not set; until its pass is built it only keeps
// its settings.
#pragma once

#include <cstdint>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace fusion {

class DisplayRenderer : public SimpleRenderer {
public:
    struct Size {
        uint32_t width;
        uint32_t height;
    };

    DisplayRenderer(FusionEngine* engine, const std::string& name)
        : SimpleRenderer(engine, name, "vs_display", "fs_display", kDisplayView) {}

    void setToFrameBuffer(bool toFrameBuffer) { toFrameBuffer_ = toFrameBuffer; }
    void setSize(Size size) { size_ = size; }
    bool toFrameBuffer() const { return toFrameBuffer_; }
    Size size() const { return size_; }

private:
    Size size_{0, 0};
    bool toFrameBuffer_ = false;
};

}  // namespace fusion
