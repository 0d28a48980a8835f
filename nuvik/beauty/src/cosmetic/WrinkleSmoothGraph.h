// WrinkleSmoothGraph: wrinkle smoothing as a graph of four nodes. "pass"
// hands the frame on, "small" reduces it (shorter side 360), "ring" gathers
// the surroundings of every reduced texel (fs_beauty_wrinkle_ring) and
// "wrinkle" draws every face's mesh over a copy of the frame, reading the
// frame and those surroundings. "pass" draws nothing: the wrinkle pass reads
// the frame itself, which holds the very pixels a full-size copy would, and
// draws into a target of its own. The ring node is ours: the wrinkle pass
// once gathered its sixteen taps of the reduced copy for every frame pixel,
// and now reads them back between reduced texels, so its second input holds
// the surroundings, not the reduced copy itself. The reduced copy and the
// surroundings are made only while faces are drawn, and only around each
// face's mesh (the pass reads nothing else of them). Where deep smoothing
// runs before on the same frame and makes its reduced copy around this
// pass's faces too, it draws the ring over that copy right after making it
// (see ringAhead), before it draws into the frame: "small" then draws
// nothing and "ring" hands that result on, and deep smoothing and the
// wrinkle pass draw into the frame one right after the other. The ring
// reads the frame reduced before deep smoothing either way. Serves the
// cosmetic type 1. One call at a time (see EntryGuard.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nuvik/beauty/src/cosmetic/PassNode.h"
#include "nuvik/beauty/src/cosmetic/WrinkleRenderer.h"
#include "nuvik/fusion_engine/src/process/RenderGraph.h"

namespace nuvik {

class WrinkleSmoothGraph : public fusion::RenderGraph {
public:
    WrinkleSmoothGraph(fusion::FusionEngine* engine, const std::string& name);
    ~WrinkleSmoothGraph() override;

    bool needRender() override { return wrinkleRenderer_->needRender(); }
    // The base, then the reduced copy and the wrinkle pass's texel sized for this frame.
    void setInputs(const std::vector<fusion::FrameBuffer*>& inputs) override;
    // Only while dirty: the four nodes and their links afresh.
    void updateGraph() override;

    // Type 1 only; marks the graph when the pass's activity changes.
    void setStrength(int32_t type, float value);
    void setFaces(const FaceList& faces) { wrinkleRenderer_->setFaces(faces); }

    fusion::SimpleRenderer& passNode() const { return *passNode_; }
    // Sizes the ring (ringNode) for a width x height frame, to be drawn
    // ahead over a reduced copy that covers this pass's faces, and writes
    // their regions (room at most); answers how many, 0 when it draws
    // nothing.
    size_t ringAhead(uint32_t width, uint32_t height, fusion::FrameBufferFetchRenderer::Region* faces, size_t room);

    SmallNode& smallNode() const { return *smallNode_; }
    AheadNode& ringNode() const { return *ringNode_; }
    WrinkleRenderer& wrinkleRenderer() const { return *wrinkleRenderer_; }

private:
    // The faces' regions, the ring's size and texel for a width x height
    // frame; false without a face to draw.
    bool sizeRing(uint32_t width, uint32_t height);

    float strength_ = 0.0f;
    std::shared_ptr<fusion::SimpleRenderer> passNode_;
    std::shared_ptr<SmallNode> smallNode_;
    std::shared_ptr<AheadNode> ringNode_;
    std::shared_ptr<WrinkleRenderer> wrinkleRenderer_;
    RegionQuad smallQuad_;
    RegionQuad ringQuad_;
    // As the last sizeRing found them.
    fusion::FrameBufferFetchRenderer::Region faces_[RegionQuad::kMostRegions] = {};
    size_t regions_ = 0;
    fusion::OutputSize reduced_{0, 0};
};

}  // namespace nuvik
