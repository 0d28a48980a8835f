// Plain pass nodes of the cosmetic smoothing graphs: simple passes that copy,
// reduce or hand on the graph's input, and the rule that sizes the reduced
// copy "small" (shorter side 360 pixels, never enlarged). One call at a time (see EntryGuard.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "nuvik/fusion_engine/src/renderer/FrameBufferFetchRenderer.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace nuvik {

// A copy pass ("vs_simple", "fs_simple", view 0) named name: it draws its
// first input into its target (resized when the target's size differs) while
// drawing is on, and passes the input through while it is off.
std::shared_ptr<fusion::SimpleRenderer> makePassNode(fusion::FusionEngine* engine, const std::string& name);

// A pass that another graph may draw ahead of its turn on the same frame:
// deep smoothing's reduced copy draws the wrinkle graph's ring right after
// itself, before deep smoothing draws into the frame, so that deep smoothing
// and the wrinkle pass draw into the frame one right after the other. Its
// next render then hands that result on instead of drawing.
class AheadNode : public fusion::SimpleRenderer {
public:
    using fusion::SimpleRenderer::SimpleRenderer;
    ~AheadNode() override;

    // The result drawn ahead, if any (its reference goes with it), else as a
    // plain pass.
    void render() override;
    // Drops a result drawn ahead, then the base.
    void release() override;
    // Draws now over input into a pooled target of the node's output size
    // and keeps the result for the next render.
    void drawAhead(fusion::FrameBuffer* input);
    bool drawnAhead() const { return ahead_ != nullptr; }
    // Returns a result drawn ahead but not handed on to the pool.
    void dropAhead();

private:
    fusion::FrameBuffer* ahead_ = nullptr;
};

// The reduced copy "small" of a smoothing graph, a plain pass node that may
// draw a later graph's pass over the reduced copy right after itself (see
// AheadNode).
class SmallNode : public fusion::SimpleRenderer {
public:
    SmallNode(fusion::FusionEngine* engine, const std::string& name);

    // As a plain pass node; a drawn copy is then read by the pass to draw
    // ahead, when one is set.
    void render() override;
    // The pass drawn over each drawn copy from now on (null: none).
    void drawAheadOver(AheadNode* pass) { ahead_ = pass; }

private:
    AheadNode* ahead_ = nullptr;
};

// The blur's footprint in texels of the reduced copy, in both smoothing graphs.
constexpr float kSmallBlurTexels = 3.4f;

// Sizes the node for a width x height input. Active: the shorter side
// reduced to 360 (an input of 360 or less keeps its size) and drawing on;
// otherwise the input's size with drawing off. Answers the size set.
fusion::OutputSize applySmallNodeRule(fusion::SimpleRenderer& small, uint32_t width, uint32_t height, bool active);
// The size the rule gives while active.
fusion::OutputSize reducedSize(uint32_t width, uint32_t height);

// The parts of a full-frame pass's target that are ever read: the pass draws
// one rectangle of its full-screen quad over each region of the frame (a
// face), with the quad's own texture coordinates there, so every pixel it
// covers gets what the whole quad would give it and the rest of the target
// is left alone. Where rectangles overlap the pixel is drawn twice alike.
class RegionQuad {
public:
    // The most regions one pass draws.
    static constexpr size_t kMostRegions = 16;

    // From now on pass draws only regions[0, count) (pixels of a frameWidth x
    // frameHeight frame; count at most kMostRegions) scaled to its target of
    // targetWidth x targetHeight, each widened by margin target pixels on
    // every side.
    void apply(fusion::SimpleRenderer& pass, const fusion::FrameBufferFetchRenderer::Region* regions, size_t count,
               uint32_t frameWidth, uint32_t frameHeight, uint32_t targetWidth, uint32_t targetHeight,
               uint32_t margin);

private:
    // x, y, z, u, v of four corners per region.
    float vertices_[kMostRegions * 20] = {};
};

}  // namespace nuvik
