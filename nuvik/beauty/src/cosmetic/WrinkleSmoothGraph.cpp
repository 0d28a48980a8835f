/*
 * Feeds the wrinkle pass a reduced, blurred view of the frame around each face, and redoes the
 * sizing for every frame. setStrength marks the graph dirty when the pass switches on or off, and
 * updateGraph then rebuilds the nodes and links. sizeRing finds the face regions and sizes the
 * ring; it is reached either from setInputs or, earlier in the same frame, from ringAhead. Both
 * paths share faces_, regions_ and reduced_, which hold the latest result.
 */
#include "nuvik/beauty/src/cosmetic/WrinkleSmoothGraph.h"

#include <algorithm>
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
      ringNode_(std::make_shared<AheadNode>(engine, prefixedName("ring"), "vs_simple", "fs_beauty_wrinkle_ring",
                                            fusion::kEffectsView)),
      wrinkleRenderer_(std::make_shared<WrinkleRenderer>(engine, prefixedName("wrinkle"))) {
    passNode_->setDrawEnabled(false);
}

WrinkleSmoothGraph::~WrinkleSmoothGraph() {
    // The graph was given raw pointers to the nodes, so it lets go of them before their owners are
    // reset.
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
    // Kept even when the pass stays on or off as it was, because sizeRing tests this copy on each
    // frame.
    strength_ = value;
    if (fusion::switchesOnOrOff(*wrinkleRenderer_,
                                [&](WrinkleRenderer& pass) { pass.SetCosmeticStrength(type, value); })) {
        dirty_ = true;
    }
}

void WrinkleSmoothGraph::setInputs(const std::vector<fusion::FrameBuffer*>& inputs) {
    fusion::RenderGraph::setInputs(inputs);
    // Drawn ahead on this frame: sized then, and nothing to reduce.
    const bool ahead = ringNode_->drawnAhead();
    // With a ring already drawn, the short circuit skips sizeRing, so the size and regions set by
    // ringAhead stay as they were drawn.
    const bool active = ahead || sizeRing(width_, height_);
    applySmallNodeRule(*smallNode_, width_, height_, active && !ahead);
    if (active && !ahead) {
        smallQuad_.apply(*smallNode_, faces_, regions_, width_, height_, reduced_.width, reduced_.height, kSmallMargin);
    }
}

size_t WrinkleSmoothGraph::ringAhead(uint32_t width, uint32_t height, fusion::FrameBufferFetchRenderer::Region* faces,
                                     size_t room) {
    if (!sizeRing(width, height)) return 0;
    const size_t count = std::min(regions_, room);
    std::copy(faces_, faces_ + count, faces);
    return count;
}

bool WrinkleSmoothGraph::sizeRing(uint32_t width, uint32_t height) {
    // The strength is tested first, so an inactive graph asks for no mesh bounds; the array's size
    // caps the count at 16, the most a RegionQuad takes.
    regions_ = isActive(Activity::GraphNodes, strength_)
                   ? wrinkleRenderer_->meshBounds(uint16_t(width), uint16_t(height), faces_, std::size(faces_))
                   : 0;
    const bool active = regions_ > 0;
    reduced_ = active ? reducedSize(width, height) : fusion::OutputSize{width, height};
    ringNode_->setOutputSize(reduced_.width, reduced_.height);
    ringNode_->setDrawEnabled(active);
    if (active) {
        ringQuad_.apply(*ringNode_, faces_, regions_, width, height, reduced_.width, reduced_.height, kRingMargin);
        // Height first: the first component steps across the reduced height.
        const float x = kSmallBlurTexels / static_cast<float>(reduced_.height);
        // For a 1920 x 1080 frame the reduced size is 640 x 360, which gives x = 3.4 / 360, about
        // 0.0094, and y = 3.4 / 640, about 0.0053.
        const float y = kSmallBlurTexels / static_cast<float>(reduced_.width);
        wrinkleRenderer_->setTexelOffset(x, y);
        ringNode_->setVec4("u_texelOffset", x, y, 0.0f, 0.0f);
    }
    return active;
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
    // This link comes before the ring's link to the same pass, in the order of its inputs: the
    // frame first, the surroundings second.
    link(passNode_->getName(), wrinkleRenderer_->getName());
    link(smallNode_->getName(), ringNode_->getName());
    link(ringNode_->getName(), wrinkleRenderer_->getName());
    fusion::RenderGraph::updateGraph();
}

}  // namespace nuvik
