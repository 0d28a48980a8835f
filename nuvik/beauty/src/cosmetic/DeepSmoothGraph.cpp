#include "nuvik/beauty/src/cosmetic/DeepSmoothGraph.h"

#include <algorithm>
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

using Region = fusion::FrameBufferFetchRenderer::Region;

// The regions of a and of b into out (room for both): with as many of each,
// one per face in the same order, each face's two as their bounding
// rectangle; otherwise all of both. The number written.
size_t mergeFaceRegions(const Region* a, size_t countA, const Region* b, size_t countB, Region* out) {
    if (countA != countB) {
        std::copy(a, a + countA, out);
        std::copy(b, b + countB, out + countA);
        return countA + countB;
    }
    for (size_t i = 0; i < countA; ++i) {
        const uint32_t x0 = std::min(a[i].x, b[i].x), y0 = std::min(a[i].y, b[i].y);
        const uint32_t x1 = std::max(uint32_t(a[i].x) + a[i].width, uint32_t(b[i].x) + b[i].width);
        const uint32_t y1 = std::max(uint32_t(a[i].y) + a[i].height, uint32_t(b[i].y) + b[i].height);
        out[i] = Region{uint16_t(x0), uint16_t(y0), uint16_t(x1 - x0), uint16_t(y1 - y0)};
    }
    return countA;
}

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
    Region faces[RegionQuad::kMostRegions];
    const auto w = uint16_t(width_), h = uint16_t(height_);
    const size_t regions =
        active && strength0_ > 0.0f ? deepSmoothRenderer_->meshBounds(w, h, faces, std::size(faces)) : 0;
    // The reader's faces need room of their own: with none left it reduces
    // the frame itself.
    const size_t readerRegions =
        regions > 0 && regions < std::size(faces) && reducedCopyReader_ != nullptr
            ? reducedCopyReader_->ringAhead(width_, height_, faces + regions, std::size(faces) - regions)
            : 0;
    const bool used = regions > 0;
    const fusion::OutputSize reduced = applySmallNodeRule(*smallNode_, width_, height_, used);
    smallNode_->drawAheadOver(readerRegions > 0 ? &reducedCopyReader_->ringNode() : nullptr);
    const float texels = used ? kSmallBlurTexels : 0.0f;
    deepBlurRenderer_->setTexelOffset(texels, texels);
    if (used) {
        // Each face's region of both passes as one, where both list the same
        // faces: a pixel in both is drawn once.
        Region both[RegionQuad::kMostRegions];
        const size_t bothRegions = mergeFaceRegions(faces, regions, faces + regions, readerRegions, both);
        smallQuad_.apply(*smallNode_, both, bothRegions, width_, height_, reduced.width, reduced.height, kSmallMargin);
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
    // The three links into the final pass follow the order in which it reads its inputs: frame,
    // reduced copy, blurred copy. Keep that order.
    link(passth, smooth);
    link(small, smooth);
    link(blur, smooth);
    fusion::RenderGraph::updateGraph();
}

}  // namespace nuvik
