// WrinkleSmoothGraph: wrinkle smoothing as a graph of three nodes. "pass"
// draws a full-size copy of the frame, "small" a reduced one (shorter side
// 360) and "wrinkle" draws every face's mesh over the copy, reading both.
// Serves the cosmetic type 1. One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // Only while dirty: the three nodes and their links afresh.
    void updateGraph() override;

    // Type 1 only; marks the graph when the pass's activity changes.
    void setStrength(int32_t type, float value);
    void setFaces(const FaceList& faces) { wrinkleRenderer_->setFaces(faces); }

    fusion::SimpleRenderer& passNode() const { return *passNode_; }
    fusion::SimpleRenderer& smallNode() const { return *smallNode_; }
    WrinkleRenderer& wrinkleRenderer() const { return *wrinkleRenderer_; }

private:
    float strength_ = 0.0f;
    std::shared_ptr<fusion::SimpleRenderer> passNode_;
    std::shared_ptr<fusion::SimpleRenderer> smallNode_;
    std::shared_ptr<WrinkleRenderer> wrinkleRenderer_;
};

}  // namespace nuvik
