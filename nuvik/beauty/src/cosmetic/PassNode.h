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

// The reduced copy "small" of a smoothing graph, a plain pass node whose
// result one graph can hand to the next on the same frame: while deep
// smoothing draws its reduced copy, the wrinkle graph reads that one (made
// around both passes' faces) instead of making its own.
class SmallNode : public fusion::SimpleRenderer {
public:
    SmallNode(fusion::FusionEngine* engine, const std::string& name);
    ~SmallNode() override;

    // As a plain pass node; while a copy is taken over (takeOver), that copy
    // is the result and nothing is drawn. A drawn result is kept as well
    // while keepResult is on.
    void render() override;
    // Drops a kept or taken copy, then the base.
    void release() override;
    // From the next render on, each drawn result keeps one reference more
    // for handOver (off: none kept).
    void keepResult(bool keep) { keep_ = keep; }
    // The copy kept by the last render, with its reference; null when none.
    fusion::FrameBuffer* handOver();
    // The next render's result is copy (its reference goes with it).
    void takeOver(fusion::FrameBuffer* copy);
    // Returns a copy kept or taken over but not passed on to the pool.
    void dropCopies();

private:
    bool keep_ = false;
    fusion::FrameBuffer* kept_ = nullptr;
    fusion::FrameBuffer* taken_ = nullptr;
};

// The blur's footprint in texels of the reduced copy, in both smoothing graphs.
constexpr float kSmallBlurTexels = 3.4f;

// Sizes the node for a width x height input. Active: the shorter side
// reduced to 360 (an input of 360 or less keeps its size) and drawing on;
// otherwise the input's size with drawing off. Answers the size set.
fusion::OutputSize applySmallNodeRule(fusion::SimpleRenderer& small, uint32_t width, uint32_t height, bool active);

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
