#include "nuvik/beauty/src/cosmetic/WrinkleSmoothGraph.h"

#include <iterator>

#include "nuvik/beauty/src/EffectActivity.h"
#include "nuvik/beauty/src/cosmetic/PassNode.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace nuvik {

namespace {

constexpr int32_t kWrinkleType = 1;
// Reduced pixels around the face meshes that are drawn as well: the pass and
// the vertex stage's skin patches read the surroundings within a texel and
// half the footprint, and the ring reads the reduced copy within the
// footprint beyond them, each with room to spare.
constexpr uint32_t kRingMargin = 3;
constexpr uint32_t kSmallMargin = 8;

}  // namespace

WrinkleSmoothGraph::WrinkleSmoothGraph(fusion::FusionEngine* engine, const std::string& name)
    : fusion::RenderGraph(engine, name),
      passNode_(makePassNode(engine, prefixedName("pass"))),
      smallNode_(std::make_shared<SmallNode>(engine, prefixedName("small"))),
      ringNode_(std::make_shared<fusion::SimpleRenderer>(engine, prefixedName("ring"), "vs_simple",
                                                         "fs_beauty_wrinkle_ring", fusion::kEffectsView)),
      wrinkleRenderer_(std::make_shared<WrinkleRenderer>(engine, prefixedName("wrinkle"))) {
    passNode_->setDrawEnabled(false);
}

WrinkleSmoothGraph::~WrinkleSmoothGraph() {
    clear();
    wrinkleRenderer_.reset();
    ringNode_.reset();
    smallNode_.reset();
    passNode_.reset();
}

void WrinkleSmoothGraph::setStrength(int32_t type, float value) {
    if (type != kWrinkleType) {
        return;
    }
    strength_ = value;
    if (fusion::switchesOnOrOff(*wrinkleRenderer_,
                                [&](WrinkleRenderer& pass) { pass.SetCosmeticStrength(type, value); })) {
        dirty_ = true;
    }
}

void WrinkleSmoothGraph::setInputs(const std::vector<fusion::FrameBuffer*>& inputs) {
    fusion::RenderGraph::setInputs(inputs);
    fusion::FrameBufferFetchRenderer::Region faces[RegionQuad::kMostRegions];
    const size_t regions = isActive(Activity::GraphNodes, strength_) ? wrinkleRenderer_->meshBounds(
                                                                           uint16_t(width_), uint16_t(height_), faces,
                                                                           std::size(faces))
                                                                     : 0;
    const bool active = regions > 0;
    const fusion::OutputSize reduced = applySmallNodeRule(*smallNode_, width_, height_, active);
    // Deep smoothing's copy, made around these faces as well, when it kept one.
    fusion::FrameBuffer* shared = reducedCopySource_ != nullptr ? reducedCopySource_->handOver() : nullptr;
    if (shared != nullptr && !active) {
        shared->release();
        shared = nullptr;
    }
    if (shared != nullptr) {
        smallNode_->takeOver(shared);
    } else if (active) {
        smallQuad_.apply(*smallNode_, faces, regions, width_, height_, reduced.width, reduced.height, kSmallMargin);
    }
    ringNode_->setOutputSize(reduced.width, reduced.height);
    ringNode_->setDrawEnabled(active);
    if (active) {
        ringQuad_.apply(*ringNode_, faces, regions, width_, height_, reduced.width, reduced.height, kRingMargin);
        // Height first: the first component steps across the reduced height.
        const float x = kSmallBlurTexels / static_cast<float>(reduced.height);
        const float y = kSmallBlurTexels / static_cast<float>(reduced.width);
        wrinkleRenderer_->setTexelOffset(x, y);
        ringNode_->setVec4("u_texelOffset", x, y, 0.0f, 0.0f);
    }
}

void WrinkleSmoothGraph::updateGraph() {
    if (!dirty_) {
        return;
    }
    clear();
    addRenderer(passNode_.get());
    addRenderer(smallNode_.get());
    addRenderer(ringNode_.get());
    addRenderer(wrinkleRenderer_.get());
    link(passNode_->getName(), smallNode_->getName());
    link(passNode_->getName(), wrinkleRenderer_->getName());
    link(smallNode_->getName(), ringNode_->getName());
    link(ringNode_->getName(), wrinkleRenderer_->getName());
    fusion::RenderGraph::updateGraph();
}

}  // namespace nuvik
