#include "nuvik/beauty/src/cosmetic/WrinkleSmoothGraph.h"

#include <iterator>

#include "nuvik/beauty/src/EffectActivity.h"
#include "nuvik/beauty/src/cosmetic/PassNode.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"

namespace nuvik {

namespace {

constexpr int32_t kWrinkleType = 1;
// Reduced pixels around the face meshes that are drawn as well: the pass
// reads the reduced copy within kSmallBlurTexels, with room to spare.
constexpr uint32_t kSmallMargin = 8;

}  // namespace

WrinkleSmoothGraph::WrinkleSmoothGraph(fusion::FusionEngine* engine, const std::string& name)
    : fusion::RenderGraph(engine, name),
      passNode_(makePassNode(engine, prefixedName("pass"))),
      smallNode_(std::make_shared<SmallNode>(engine, prefixedName("small"))),
      wrinkleRenderer_(std::make_shared<WrinkleRenderer>(engine, prefixedName("wrinkle"))) {
    passNode_->setDrawEnabled(false);
}

WrinkleSmoothGraph::~WrinkleSmoothGraph() {
    clear();
    wrinkleRenderer_.reset();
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
    if (active) {
        // Height first: the first component steps across the reduced height.
        wrinkleRenderer_->setTexelOffset(kSmallBlurTexels / static_cast<float>(reduced.height),
                                         kSmallBlurTexels / static_cast<float>(reduced.width));
    }
}

void WrinkleSmoothGraph::updateGraph() {
    if (!dirty_) {
        return;
    }
    clear();
    addRenderer(passNode_.get());
    addRenderer(smallNode_.get());
    addRenderer(wrinkleRenderer_.get());
    link(passNode_->getName(), smallNode_->getName());
    link(passNode_->getName(), wrinkleRenderer_->getName());
    link(smallNode_->getName(), wrinkleRenderer_->getName());
    fusion::RenderGraph::updateGraph();
}

}  // namespace nuvik
