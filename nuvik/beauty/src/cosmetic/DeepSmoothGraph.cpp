#include "nuvik/beauty/src/cosmetic/DeepSmoothGraph.h"

#include <iterator>

#include "nuvik/beauty/src/EffectActivity.h"
#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/beauty/src/cosmetic/PassNode.h"

namespace nuvik {

namespace {

// Reduced pixels around the face meshes that are drawn as well: the blur
// reads the reduced copy within its footprint, the pass both copies within a
// texel, and both margins leave room to spare.
constexpr uint32_t kBlurMargin = 4;
constexpr uint32_t kSmallMargin = 12;

}  // namespace

DeepSmoothGraph::DeepSmoothGraph(fusion::FusionEngine* engine, const std::string& name)
    : fusion::RenderGraph(engine, name),
      passthNode_(makePassNode(engine, prefixedName("passth"))),
      smallNode_(std::make_shared<SmallNode>(engine, prefixedName("small"))),
      deepBlurRenderer_(std::make_shared<DeepBlurRenderer>(engine, prefixedName("deepBlur"))),
      deepSmoothRenderer_(std::make_shared<DeepSmoothRenderer>(engine, prefixedName("deepSmooth"))) {
    passthNode_->setDrawEnabled(false);
}

DeepSmoothGraph::~DeepSmoothGraph() {
    // The nodes point at the members: drop them first.
    clear();
    deepSmoothRenderer_.reset();
    deepBlurRenderer_.reset();
    smallNode_.reset();
    passthNode_.reset();
}

void DeepSmoothGraph::setStrength(int32_t type, float value) {
    switch (type) {
    case COSMETIC_SKIN: strength0_ = value; break;
    case COSMETIC_EYES: strength2_ = value; break;
    case COSMETIC_DARK_CIRCLES: strength4_ = value; break;
    default: return;
    }
    if (fusion::switchesOnOrOff(*deepSmoothRenderer_,
                                [&](DeepSmoothRenderer& pass) { pass.SetCosmeticStrength(type, value); })) {
        dirty_ = true;
    }
}

void DeepSmoothGraph::setInputs(const std::vector<fusion::FrameBuffer*>& inputs) {
    fusion::RenderGraph::setInputs(inputs);
    const bool active = isActive(Activity::GraphNodes, strength0_) || isActive(Activity::GraphNodes, strength4_) ||
                        isActive(Activity::GraphNodes, strength2_);
    // The reduced and blurred copies serve the skin value alone, and only
    // where a face mesh is drawn: without skin smoothing or without a face
    // they are not made, and otherwise only around the meshes.
    fusion::FrameBufferFetchRenderer::Region faces[RegionQuad::kMostRegions];
    const auto w = uint16_t(width_), h = uint16_t(height_);
    const size_t regions =
        active && strength0_ > 0.0f ? deepSmoothRenderer_->meshBounds(w, h, faces, std::size(faces)) : 0;
    // The reader's faces need room of their own: with none left it reduces
    // the frame itself.
    const size_t readerRegions =
        regions > 0 && regions < std::size(faces) && reducedCopyReader_ != nullptr
            ? reducedCopyReader_->wrinkleRenderer().meshBounds(w, h, faces + regions, std::size(faces) - regions)
            : 0;
    const bool used = regions > 0;
    const fusion::OutputSize reduced = applySmallNodeRule(*smallNode_, width_, height_, used);
    smallNode_->drawAheadOver(readerRegions > 0 ? reducedCopyReader_->ringAhead(width_, height_) : nullptr);
    const float texels = used ? kSmallBlurTexels : 0.0f;
    deepBlurRenderer_->setTexelOffset(texels, texels);
    if (used) {
        smallQuad_.apply(*smallNode_, faces, regions + readerRegions, width_, height_, reduced.width, reduced.height,
                         kSmallMargin);
        blurQuad_.apply(*deepBlurRenderer_, faces, regions, width_, height_, reduced.width, reduced.height,
                        kBlurMargin);
    }
}

void DeepSmoothGraph::updateGraph() {
    if (!dirty_) {
        return;
    }
    clear();
    addRenderer(passthNode_.get());
    addRenderer(smallNode_.get());
    addRenderer(deepBlurRenderer_.get());
    addRenderer(deepSmoothRenderer_.get());
    const std::string passth = passthNode_->getName(), small = smallNode_->getName();
    const std::string blur = deepBlurRenderer_->getName(), smooth = deepSmoothRenderer_->getName();
    link(passth, small);
    link(small, blur);
    link(passth, smooth);
    link(small, smooth);
    link(blur, smooth);
    fusion::RenderGraph::updateGraph();
}

}  // namespace nuvik
