#include "nuvik/beauty/src/cosmetic/PassNode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/Geometry.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace nuvik {

namespace {

constexpr double kSmallSide = 360.0;
constexpr const char* kCopyVertex = "vs_simple";
constexpr const char* kCopyFragment = "fs_simple";

// The two triangles of each of RegionQuad's rectangles, four corners apart.
const uint16_t* quadsIndices() {
    static const auto table = [] {
        std::array<uint16_t, RegionQuad::kMostRegions * 6> indices{};
        for (size_t i = 0; i < indices.size(); ++i) {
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

SmallNode::SmallNode(fusion::FusionEngine* engine, const std::string& name)
    : fusion::SimpleRenderer(engine, name, kCopyVertex, kCopyFragment, fusion::kEffectsView) {}

SmallNode::~SmallNode() {
    dropCopies();
}

void SmallNode::render() {
    if (taken_ != nullptr) {
        if (output_ != nullptr) {
            output_->release();
        }
        output_ = taken_;
        taken_ = nullptr;
        return;
    }
    dropCopies();
    fusion::SimpleRenderer::render();
    if (keep_ && drawEnabled_ && output_ != nullptr) {
        output_->retain(1);
        kept_ = output_;
    }
}

void SmallNode::release() {
    dropCopies();
    fusion::SimpleRenderer::release();
}

fusion::FrameBuffer* SmallNode::handOver() {
    return std::exchange(kept_, nullptr);
}

void SmallNode::takeOver(fusion::FrameBuffer* copy) {
    if (taken_ != nullptr) {
        taken_->release();
    }
    taken_ = copy;
}

void SmallNode::dropCopies() {
    for (fusion::FrameBuffer** copy : {&kept_, &taken_}) {
        if (*copy != nullptr) {
            (*copy)->release();
            *copy = nullptr;
        }
    }
}

fusion::OutputSize applySmallNodeRule(fusion::SimpleRenderer& small, uint32_t width, uint32_t height, bool active) {
    fusion::OutputSize size{width, height};
    if (active) {
        const float shorter = static_cast<float>(std::min(double(width), double(height)));
        const float scale = std::min(1.0f, static_cast<float>(kSmallSide / shorter));
        size.width = static_cast<uint32_t>(std::lround(static_cast<float>(width) * scale));
        size.height = static_cast<uint32_t>(std::lround(static_cast<float>(height) * scale));
    }
    small.setOutputSize(size.width, size.height);
    small.setDrawEnabled(active);
    return size;
}

void RegionQuad::apply(fusion::SimpleRenderer& pass, const fusion::FrameBufferFetchRenderer::Region* regions, size_t count,
                       uint32_t frameWidth, uint32_t frameHeight, uint32_t targetWidth, uint32_t targetHeight,
                       uint32_t margin) {
    // Target pixels, widened and kept inside; then texture coordinates.
    const auto low = [margin](uint32_t at, uint32_t frame, uint32_t target) {
        const double scaled = std::floor(double(at) * target / frame);
        return std::max(0.0, scaled - margin) / target;
    };
    const auto high = [margin](uint32_t at, uint32_t frame, uint32_t target) {
        const double scaled = std::ceil(double(at) * target / frame);
        return std::min(double(target), scaled + margin) / target;
    };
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
        std::copy(std::begin(corners), std::end(corners), vertices_ + i * 20);
    }
    pass.setVertices(vertices_, uint32_t(count * 20 * sizeof(float)), fusion::makePosTexcoordLayout(), quadsIndices(),
                     uint32_t(count * 6 * sizeof(uint16_t)), 0, 0);
}

}  // namespace nuvik
