#include "nuvik/beauty/src/cosmetic/CosmeticRenderGraph.h"

#include <cmath>
#include <string>

#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/beauty/src/EffectTable.h"

namespace nuvik {

CosmeticRenderGraph::CosmeticRenderGraph(fusion::FusionEngine* engine, const std::string& name)
    : fusion::LinkedRenderGraph(engine, name),
      faceFeatureRenderer_(std::make_shared<FaceFeatureRenderer>(engine, prefixedName("faceFeature"))),
      deepSmoothGraph_(std::make_shared<DeepSmoothGraph>(engine, prefixedName("deepSmooth"))),
      wrinkleSmoothGraph_(std::make_shared<WrinkleSmoothGraph>(engine, prefixedName("wrinkleSmooth"))) {
    faceFeatureRenderer_->setDrawsInPlace(true);
    deepSmoothGraph_->deepSmoothRenderer().setDrawsInPlace(true);
    wrinkleSmoothGraph_->wrinkleRenderer().setDrawsInPlace(true);
}

CosmeticRenderGraph::~CosmeticRenderGraph() {
    // The nodes point at the children: drop them first.
    clear();
    wrinkleSmoothGraph_.reset();
    deepSmoothGraph_.reset();
    faceFeatureRenderer_.reset();
}

bool CosmeticRenderGraph::needRender() {
    return faceFeatureRenderer_->needRender() || deepSmoothGraph_->needRender() || wrinkleSmoothGraph_->needRender();
}

void CosmeticRenderGraph::setStrength(int32_t type, float value) {
    const EffectEntry* entry = findEffect(LUMORA_EFFECT_COSMETIC, static_cast<uint32_t>(type));
    if (entry == nullptr) {
        return;
    }
    // The clamp would answer its upper bound, full strength, for NaN: a value
    // that is not a number is taken as 0, off, and the host hears of it once.
    if (std::isnan(value)) {
        FailureLog::instance().report("cannot use cosmetic strength", std::to_string(type), "not a number, taken as 0");
        value = 0.0f;
    }
    const float v = clampEffect(*entry, value);
    const bool deep = type == COSMETIC_SKIN || type == COSMETIC_EYES || type == COSMETIC_DARK_CIRCLES;
    fusion::Renderer* receiver = nullptr;
    if (deep) {
        receiver = deepSmoothGraph_.get();
    } else if (type == COSMETIC_WRINKLES) {
        receiver = wrinkleSmoothGraph_.get();
    } else if (type == COSMETIC_TEETH) {
        receiver = faceFeatureRenderer_.get();
    }
    if (receiver == nullptr) {
        return;
    }
    const bool before = receiver->needRender();
    if (deep) {
        deepSmoothGraph_->setStrength(type, v);
    } else if (type == COSMETIC_WRINKLES) {
        wrinkleSmoothGraph_->setStrength(type, v);
    } else {
        faceFeatureRenderer_->SetCosmeticStrength(type, storedEffectValue(*entry, value));
    }
    if (receiver->needRender() != before) {
        dirty_ = true;
    }
}

void CosmeticRenderGraph::setFaces(const FaceList& faces) {
    faceFeatureRenderer_->setFaces(faces);
    deepSmoothGraph_->setFaces(faces);
    wrinkleSmoothGraph_->setFaces(faces);
}

void CosmeticRenderGraph::updateGraph() {
    if (!dirty_) {
        return;
    }
    clear();
    if (faceFeatureRenderer_->needRender()) {
        append(faceFeatureRenderer_.get());
    } else {
        faceFeatureRenderer_->release();
    }
    const auto linkGraph = [this](fusion::RenderGraph& child) {
        if (child.needRender()) {
            append(&child);
            child.updateGraph();
        } else {
            child.release();
        }
    };
    linkGraph(*deepSmoothGraph_);
    linkGraph(*wrinkleSmoothGraph_);
    fusion::RenderGraph::updateGraph();
}

}  // namespace nuvik
