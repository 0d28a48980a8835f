/*
 * Supplies the render nodes and geometry helpers that cosmetic passes share. A small node can
 * trigger another node's drawing as soon as its own output exists; that node keeps the finished
 * buffer and hands it over as its output when its own turn comes. The buffer kept ahead holds one
 * reference, which is either passed on or released. The remaining helpers choose the reduced size
 * and build rectangles that limit drawing to given regions.
 */
#include "nuvik/beauty/src/cosmetic/PassNode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/Geometry.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace nuvik {

namespace {

constexpr double kSmallSide = 360.0;
constexpr const char* kCopyVertex = "vs_simple";
constexpr const char* kCopyFragment = "fs_simple";

// The two triangles of each of RegionQuad's rectangles, four corners apart.
const uint16_t* quadsIndices() {
    // Built once on first use and static, so the returned pointer stays valid for the whole run.
    static const auto table = [] {
        std::array<uint16_t, RegionQuad::kMostRegions * 6> indices{};
        for (size_t i = 0; i < indices.size(); ++i) {
            // Index 7 belongs to rectangle 1, so it is 4 plus the quad's second index.
            indices[i] = static_cast<uint16_t>(i / 6 * 4 + fusion::quadIndices[i % 6]);
        }
        return indices;
    }();
    return table.data();
}

}  // namespace

std::shared_ptr<fusion::SimpleRenderer> makePassNode(fusion::FusionEngine* engine, const std::string& name) {
    return std::make_shared<fusion::SimpleRenderer>(engine, name, kCopyVertex, kCopyFragment, fusion::kEffectsView);
}

AheadNode::~AheadNode() {
    dropAhead();
}

void AheadNode::render() {
    // Nothing was drawn ahead, so the node draws in the ordinary way.
    if (ahead_ == nullptr) {
        fusion::SimpleRenderer::render();
        return;
    }
    if (output_ != nullptr) {
        output_->release();
    }
    // The old output is released first, then the reference moves over. Clearing ahead_ makes the
    // next render draw afresh unless drawAhead runs again.
    output_ = std::exchange(ahead_, nullptr);
}

void AheadNode::release() {
    dropAhead();
    fusion::SimpleRenderer::release();
}

// A result that no render has picked up is released first, so repeated calls do not pile up
// buffers. The input is set before the size is asked for and the target acquired.
void AheadNode::drawAhead(fusion::FrameBuffer* input) {
    dropAhead();
    setInput(input);
    const fusion::OutputSize size = getOutputSize();
    setOutput(fusion::FrameBufferPool::getInstance().acquire(uint16_t(size.width), uint16_t(size.height),
                                                             bgfx::TextureFormat::BGRA8));
    fusion::SimpleRenderer::render();
    // Drawn, or the input handed on with a reference of its own.
    ahead_ = output_;
    // The reference now belongs to ahead_ alone; left in output_ as well, it could be released
    // twice.
    output_ = nullptr;
}

void AheadNode::dropAhead() {
    if (ahead_ != nullptr) {
        ahead_->release();
        ahead_ = nullptr;
    }
}

SmallNode::SmallNode(fusion::FusionEngine* engine, const std::string& name)
    : fusion::SimpleRenderer(engine, name, kCopyVertex, kCopyFragment, fusion::kEffectsView) {}

void SmallNode::render() {
    fusion::SimpleRenderer::render();
    // The other node is started only when this one is enabled and has an output to give it as
    // input.
    if (ahead_ != nullptr && drawEnabled_ && output_ != nullptr) {
        ahead_->drawAhead(output_);
    }
}

fusion::OutputSize reducedSize(uint32_t width, uint32_t height) {
    const float shorter = static_cast<float>(std::min(double(width), double(height)));
    // The limit of 1 prevents enlarging: 720 x 1280 becomes 360 x 640, while 300 x 400 stays as it
    // is. A shorter side of 0 gives an infinite quotient, which is also limited to 1.
    const float scale = std::min(1.0f, static_cast<float>(kSmallSide / shorter));
    return {static_cast<uint32_t>(std::lround(static_cast<float>(width) * scale)),
            static_cast<uint32_t>(std::lround(static_cast<float>(height) * scale))};
}

fusion::OutputSize applySmallNodeRule(fusion::SimpleRenderer& small, uint32_t width, uint32_t height, bool active) {
    // An inactive node is set to the full size with drawing off, and callers get the size that was
    // actually set.
    const fusion::OutputSize size = active ? reducedSize(width, height) : fusion::OutputSize{width, height};
    small.setOutputSize(size.width, size.height);
    small.setDrawEnabled(active);
    return size;
}

// Maps each region from frame pixels to target pixels, rounds outward, adds the margin and writes
// one quad. The frame and target sizes are divisors and must not be zero.
void RegionQuad::apply(fusion::SimpleRenderer& pass, const fusion::FrameBufferFetchRenderer::Region* regions, size_t count,
                       uint32_t frameWidth, uint32_t frameHeight, uint32_t targetWidth, uint32_t targetHeight,
                       uint32_t margin) {
    // Target pixels, widened and kept inside; then texture coordinates.
    const auto low = [margin](uint32_t at, uint32_t frame, uint32_t target) {
        // With a frame of 720, a target of 360 and a margin of 1, a left edge at 101 scales to
        // 50.5, rounds down to 50 and moves to 49, giving 49 / 360. A right edge at 201 ends at
        // 102 / 360.
        const double scaled = std::floor(double(at) * target / frame);
        return std::max(0.0, scaled - margin) / target;
    };
    const auto high = [margin](uint32_t at, uint32_t frame, uint32_t target) {
        const double scaled = std::ceil(double(at) * target / frame);
        return std::min(double(target), scaled + margin) / target;
    };
    // Regions beyond the capacity of vertices_ and the index table are left out.
    count = std::min(count, kMostRegions);
    for (size_t i = 0; i < count; ++i) {
        const fusion::FrameBufferFetchRenderer::Region& region = regions[i];
        const auto u0 = static_cast<float>(low(region.x, frameWidth, targetWidth));
        const auto u1 = static_cast<float>(high(uint32_t(region.x) + region.width, frameWidth, targetWidth));
        const auto v0 = static_cast<float>(low(region.y, frameHeight, targetHeight));
        const auto v1 = static_cast<float>(high(uint32_t(region.y) + region.height, frameHeight, targetHeight));
        // The top row first (clip y = 1 is v = 0).
        const float corners[20] = {2 * u0 - 1, 1 - 2 * v0, 0, u0, v0, 2 * u1 - 1, 1 - 2 * v0, 0, u1, v0,
                                   2 * u0 - 1, 1 - 2 * v1, 0, u0, v1, 2 * u1 - 1, 1 - 2 * v1, 0, u1, v1};
        // Each rectangle takes 20 floats, four corners of x, y, z, u, v, matching the step of four
        // in the index table.
        std::copy(std::begin(corners), std::end(corners), vertices_ + i * 20);
    }
    // Sizes cover only the count rectangles written, so older ones further back in vertices_ are
    // not drawn.
    pass.setVertices(vertices_, uint32_t(count * 20 * sizeof(float)), fusion::makePosTexcoordLayout(), quadsIndices(),
                     uint32_t(count * 6 * sizeof(uint16_t)), 0, 0);
}

}  // namespace nuvik
