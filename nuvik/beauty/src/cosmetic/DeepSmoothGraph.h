// DeepSmoothGraph: deep smoothing as a graph of four nodes. "passth" hands
// the frame on, "small" reduces it (shorter side 360), "deepBlur" blurs the
// reduced copy and "deepSmooth" draws every face's mesh over the frame,
// reading the frame, the reduced and the blurred copies in that order. Serves
// the cosmetic types 0 (skin), 2 and 4 (the eye values). The reduced and
// blurred copies, which only the skin value reads, are made only while it is
// on and faces are drawn, and only around each face's mesh (the pass reads
// nothing else of them); otherwise both hand the frame on. While wrinkle
// smoothing runs after it, the reduced copy is made around the wrinkle pass's
// faces as well, and that graph's ring is drawn over it right after it (see
// shareReducedCopyWith), before deep smoothing draws into the frame: wrinkle
// smoothing then reads the frame reduced before deep smoothing rather than
// after it, the frame is reduced once instead of twice, and deep smoothing
// and the wrinkle pass draw into the frame one right after the other (the
// order of the copies departs from that of the two graphs run one after the
// other; every pass reads the same inputs). One call at a time (see
// EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nuvik/beauty/src/cosmetic/DeepBlurRenderer.h"
#include "nuvik/beauty/src/cosmetic/DeepSmoothRenderer.h"
#include "nuvik/beauty/src/cosmetic/PassNode.h"
#include "nuvik/beauty/src/cosmetic/WrinkleSmoothGraph.h"
#include "nuvik/fusion_engine/src/process/RenderGraph.h"

namespace nuvik {

class DeepSmoothGraph : public fusion::RenderGraph {
public:
    DeepSmoothGraph(fusion::FusionEngine* engine, const std::string& name);
    ~DeepSmoothGraph() override;

    bool needRender() override { return deepSmoothRenderer_->needRender(); }
    // The base, then the reduced copy and the blur sized for this frame.
    void setInputs(const std::vector<fusion::FrameBuffer*>& inputs) override;
    // Only while dirty: the four nodes and their links afresh.
    void updateGraph() override;

    // Types 0, 2 and 4; marks the graph when the pass's activity changes.
    void setStrength(int32_t type, float value);
    void setFaces(const FaceList& faces) { deepSmoothRenderer_->setFaces(faces); }

    // The wrinkle graph that runs after this one on the same frame and reads
    // its reduced copy (null: none).
    void shareReducedCopyWith(WrinkleSmoothGraph* reader) { reducedCopyReader_ = reader; }

    SmallNode& smallNode() const { return *smallNode_; }
    DeepBlurRenderer& deepBlurRenderer() const { return *deepBlurRenderer_; }
    DeepSmoothRenderer& deepSmoothRenderer() const { return *deepSmoothRenderer_; }

private:
    float strength0_ = 0.0f;
    float strength4_ = 0.0f;
    float strength2_ = 0.0f;
    std::shared_ptr<fusion::SimpleRenderer> passthNode_;
    std::shared_ptr<SmallNode> smallNode_;
    std::shared_ptr<DeepBlurRenderer> deepBlurRenderer_;
    std::shared_ptr<DeepSmoothRenderer> deepSmoothRenderer_;
    RegionQuad smallQuad_;
    RegionQuad blurQuad_;
    WrinkleSmoothGraph* reducedCopyReader_ = nullptr;
};

}  // namespace nuvik
