// CosmeticRenderGraph: the chain's cosmetic member, a chain of up to three
// children in a fixed order: face feature (teeth), deep smoothing (skin and
// eyes), wrinkle smoothing. Only the children whose strengths make them
// active are linked; the others are released. It is the single entry for the
// host's cosmetic values (clamped to 0..1 and routed by type) and hands the
// face list to every child each frame.
//
// Its three face passes draw in place (see FrameBufferFetchRenderer): the
// first copies the frame whole only when the graph's input is not its own to
// draw into (an outside frame buffer; the engine's uploaded frame, filled
// again before every run, is drawn into), and every pass after that copies
// only the region it draws; each pass reads and writes the same pixels as
// over a whole copy of its own. While deep smoothing (with the
// skin value) and wrinkle smoothing both run, the frame is reduced once for
// both and the wrinkle graph's ring is drawn before deep smoothing: wrinkle
// smoothing reads the frame reduced before deep smoothing, not after it, and
// deep smoothing and the wrinkle pass draw into the frame one right after
// the other, which lets a driver that reads a pass's target in its fragment
// stage finish both in one batch (see FrameBufferFetchRenderer). One call at
// a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/beauty/src/cosmetic/DeepSmoothGraph.h"
#include "nuvik/beauty/src/cosmetic/FaceFeatureRenderer.h"
#include "nuvik/beauty/src/cosmetic/WrinkleSmoothGraph.h"
#include "nuvik/fusion_engine/src/process/LinkedRenderGraph.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

class CosmeticRenderGraph : public fusion::LinkedRenderGraph {
public:
    CosmeticRenderGraph(fusion::FusionEngine* engine, const std::string& name);
    ~CosmeticRenderGraph() override;

    // True when any child has work.
    bool needRender() override;
    // Only while dirty: the active children linked afresh in their order.
    void updateGraph() override;
    // The linked children in order; a ring drawn ahead for a child that did
    // not take it goes back to the pool.
    void render() override;

    // Clamps value to 0..1 (NaN becomes 1) and hands it to the child of the
    // type (teeth at 1.2 times); other types are ignored. Marks the graph
    // when the child's activity changes.
    void setStrength(int32_t type, float value);
    void setFaces(const FaceList& faces);

    FaceFeatureRenderer& faceFeatureRenderer() const { return *faceFeatureRenderer_; }
    DeepSmoothGraph& deepSmoothGraph() const { return *deepSmoothGraph_; }
    WrinkleSmoothGraph& wrinkleSmoothGraph() const { return *wrinkleSmoothGraph_; }

private:
    std::shared_ptr<FaceFeatureRenderer> faceFeatureRenderer_;
    std::shared_ptr<DeepSmoothGraph> deepSmoothGraph_;
    std::shared_ptr<WrinkleSmoothGraph> wrinkleSmoothGraph_;
};

}  // namespace nuvik
