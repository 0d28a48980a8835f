// FrameBufferFetchRenderer: a pass that draws over its own previous result.
// Before each of its passes the current image is copied into the target and
// the pass then draws over the copy, so geometry that covers only part of the
// image (one face per pass) leaves the rest as it was. The subclass decides
// the number of passes per frame; with none the first input is passed
// through. Passes after the first alternate between the graph's target and
// one extra pooled target, which is back in the pool (or is the result) when
// render returns. Every draw, copies included, ends its own library frame.
// Host thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace fusion {

class FrameBufferFetchRenderer : public SimpleRenderer {
public:
    FrameBufferFetchRenderer(FusionEngine* engine, const std::string& name, const std::string& vertexShader,
                             const std::string& fragmentShader, bgfx::ViewId view);
    ~FrameBufferFetchRenderer() override;

    // Creates and initialises the inner copy pass, then loads the own program.
    bool init() override;
    void render() override;
    void release() override;
    // The view's clear is switched off, so the copied image stays in the target.
    void bindOutput() override;

    // The passes of this frame; 0 passes the first input through.
    virtual uint64_t getPassCount() = 0;
    // Sets the uniforms, textures and geometry of pass (counted from 0); called
    // right before that pass draws. Pass 0 reads the first input (and any
    // further inputs); later passes read the previous result as "s_texColor",
    // while the further inputs stay bound as pass 0 left them.
    virtual void setPassUniforms(uint64_t pass) = 0;

protected:
    std::unique_ptr<SimpleRenderer> copyRenderer_;
};

}  // namespace fusion
