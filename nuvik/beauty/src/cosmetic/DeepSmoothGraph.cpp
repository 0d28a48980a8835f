#include "nuvik/beauty/src/cosmetic/DeepSmoothGraph.h"

#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/beauty/src/cosmetic/PassNode.h"

namespace nuvik {

namespace {

constexpr double kActiveStrength = 0.001;
// The blur's footprint in texels of the reduced copy.
constexpr float kBlurTexels = 3.4f;

}  // namespace

DeepSmoothGraph::DeepSmoothGraph(fusion::FusionEngine* engine, const std::string& name)
    : fusion::RenderGraph(engine, name),
      passthNode_(makePassNode(engine, prefixedName("passth"))),
      smallNode_(makePassNode(engine, prefixedName("small"))),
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
    const bool before = deepSmoothRenderer_->needRender();
    deepSmoothRenderer_->SetCosmeticStrength(type, value);
    if (deepSmoothRenderer_->needRender() != before) {
        dirty_ = true;
    }
}

void DeepSmoothGraph::setInputs(const std::vector<fusion::FrameBuffer*>& inputs) {
    fusion::RenderGraph::setInputs(inputs);
    const bool active = double(strength0_) > kActiveStrength || double(strength4_) > kActiveStrength ||
                        double(strength2_) > kActiveStrength;
    applySmallNodeRule(*smallNode_, width_, height_, active);
    const float texels = active ? kBlurTexels : 0.0f;
    deepBlurRenderer_->setTexelOffset(texels, texels);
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
