// RendererBase: what every engine behind a handle keeps: the latest frame
// description, the working image of the frame in progress, the hidden window
// for the rendering layer and a frame counter.
#pragma once

#include <cstdint>
#include <vector>

#include "lumora/sdk/src/HiddenWindow.h"
#include "lumora_engine.h"
#include "nuvik/base/src/image/ImageRecord.h"

namespace lumora {

class RendererBase {
public:
    explicit RendererBase(const ImageInfo& info);
    virtual ~RendererBase();
    RendererBase(const RendererBase&) = delete;
    RendererBase& operator=(const RendererBase&) = delete;

    virtual int init() = 0;
    // One frame: in and out are the host's buffers, borrowed for the call.
    // Returns a LUMORA_* result code.
    virtual int run(void* out, const void* in, const ImageInfo& info,
                    const std::vector<EffectParam>& params) = 0;

protected:
    ImageInfo info_;
    nuimg::ImageRecord* image_ = nullptr;  // held only inside run
    HiddenWindow window_;                  // client area sized to the input frame
    uint32_t frameCount_ = 0;
};

}  // namespace lumora
