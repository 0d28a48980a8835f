// FrameBufferFetchRenderer: a pass that draws over its own previous result.
// Before each of its passes the current image is copied into the target and
// the pass then draws over the copy, so geometry that covers only part of the
// image (one face per pass) leaves the rest as it was. The subclass decides
// the number of passes per frame; with none the first input is passed
// through. Passes after the first alternate between the graph's target and
// one extra pooled target, which is back in the pool (or is the result) when
// render returns. Each pass ends its own library frame.
//
// The copies cost little: between a source and a target of the same size and
// format a copy is a raw blit, carried out in the pass's own library frame
// before its draw (else the inner copy pass draws it). From the third pass on
// the target still holds the result of two passes back, which differs from
// the current image only where the last pass drew, so only that region is
// copied.
//
// Drawing in place (switched on by an owner whose renderers run one after
// another on one frame, as the cosmetic graph's) orders the copies the other
// way round: each pass draws straight into the image it works on and reads
// the previous result from a scratch copy of the region it draws (with a
// margin for its neighbouring reads). The image is the renderer's own input
// when nobody else holds it (or, for the engine's uploaded frame, when its
// owner fills it again before the next run), so no whole frame is copied;
// otherwise the input is copied whole once into the given target and the
// first pass reads the input itself. Passes whose reads do not meet what an earlier one draws
// (faces apart) share one library frame. Every pass reads and writes the
// same pixels either way.
//
// A subclass whose fragment stage reads the previous result at the pixel it
// draws only may offer a second stage that reads it from the target itself
// (setPixelFetchShader); where the GL layer lets a stage read its target
// (BGFX_CAPS_FRAMEBUFFER_FETCH) that stage is loaded instead. Drawn in place,
// such a pass then makes no scratch copy and all its faces share one library
// frame (the reads follow the draws in order, so an overlapping face still
// reads what the one before drew); nothing read of the target makes the
// driver finish the pass before it, so it joins the batch of an earlier pass
// into the same image. Where a folded mesh draws a pixel twice within one
// face the second triangle reads the first one's result, not the copy.
// Elsewhere (a GPU without the extension) the scratch copies stay.
// One call at a time (see EntryGuard.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace fusion {

class FrameBufferFetchRenderer : public SimpleRenderer {
public:
    // A rectangle of target pixels, from the top-left corner.
    struct Region {
        uint16_t x, y, width, height;
    };

    FrameBufferFetchRenderer(FusionEngine* engine, const std::string& name, const std::string& vertexShader,
                             const std::string& fragmentShader, bgfx::ViewId view);
    ~FrameBufferFetchRenderer() override;

    // Creates and initialises the inner copy pass, then loads the own program.
    bool init() override;
    void render() override;
    void release() override;
    // The view's clear is switched off, so the copied image stays in the
    // target; the draw is limited to drawnRegion.
    void bindOutput() override;

    // The passes of this frame; 0 passes the first input through.
    virtual uint64_t getPassCount() = 0;
    // Sets the uniforms, textures and geometry of pass (counted from 0); called
    // right before that pass draws. Pass 0 reads the first input (and any
    // further inputs); later passes read the previous result as "s_texColor",
    // while the further inputs stay bound as pass 0 left them.
    virtual void setPassUniforms(uint64_t pass) = 0;
    // The target pixels that the pass set up by the last setPassUniforms can
    // change: every pixel its draw may change must lie inside (the draw is
    // limited to it). The whole target unless the subclass knows its geometry.
    virtual Region drawnRegion();
    // In place: see above. Off by default.
    void setDrawsInPlace(bool inPlace) { drawsInPlace_ = inPlace; }
    // The fragment stage that reads the previous result from the target
    // (empty: none); taken by the next init where the layer offers it and
    // the pass allows it (allowPixelFetch, on by default).
    void setPixelFetchShader(const std::string& fragmentShader) { fetchShader_ = fragmentShader; }
    void allowPixelFetch(bool allowed) { fetchAllowed_ = allowed; }
    // Whether the last init loaded the fetching stage.
    bool fetchesPixel() const { return fetching_; }
    // While fetching, the first input is read from the target: not bound.
    void bindInputs() override;
    // How far beyond its drawn region a pass may read the previous result.
    static constexpr uint16_t kReadMargin = 16;

protected:
    std::unique_ptr<SimpleRenderer> copyRenderer_;

private:
    void renderInPlace(uint64_t passes);
    // Every pass drawn in place into output_ with the fetching stage, in one
    // library frame.
    void fetchInPlace(uint64_t passes);
    // Makes to hold what from holds inside region (or everywhere).
    void copy(FrameBuffer* from, FrameBuffer* to, const Region& region);
    // An input that this renderer may draw into: nobody reads it after it.
    bool isOwnToWrite(const FrameBuffer& buffer) const;
    Region withReadMargin(const Region& region) const;
    static Region wholeOf(const FrameBuffer& buffer);
    static bool overlap(const Region& a, const Region& b);
    // Passes in one library frame at the most.
    static constexpr size_t kBatchedPasses = 16;

    bool drawsInPlace_ = false;
    std::string fetchShader_;
    bool fetchAllowed_ = true;
    bool fetching_ = false;
};

}  // namespace fusion
