/*
 * Passes cosmetic values on to three children and rebuilds the chain when one of them switches on
 * or off. setStrength hands a value to a child and marks the graph dirty only on such a switch;
 * updateGraph then links the active children and releases the idle ones, and render runs the
 * links. Other changes of value reach the children without a relink.
 */
#include "nuvik/beauty/src/cosmetic/CosmeticRenderGraph.h"

#include <cmath>
#include <string>

#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/fusion_engine/src/renderer/Renderer.h"

namespace nuvik {

namespace {

// Hands a value to one child; true when that switched the child on or off.
template <typename Child, Child& (CosmeticRenderGraph::*child)() const, void (Child::*set)(int32_t, float)>
bool setChild(CosmeticRenderGraph& graph, int32_t type, float value) {
    // Child and setter are template arguments, so each instantiation is a plain function of one
    // signature and fits the pointer in Route.
    return fusion::switchesOnOrOff((graph.*child)(), [&](Child& c) { (c.*set)(type, value); });
}

constexpr auto kDeepSmooth =
    setChild<DeepSmoothGraph, &CosmeticRenderGraph::deepSmoothGraph, &DeepSmoothGraph::setStrength>;
constexpr auto kWrinkles =
    setChild<WrinkleSmoothGraph, &CosmeticRenderGraph::wrinkleSmoothGraph, &WrinkleSmoothGraph::setStrength>;
constexpr auto kTeeth = setChild<FaceFeatureRenderer, &CosmeticRenderGraph::faceFeatureRenderer,
                                 &FaceFeatureRenderer::SetCosmeticStrength>;

// The child of each cosmetic type.
struct Route {
    int32_t type;
    bool (*set)(CosmeticRenderGraph& graph, int32_t type, float value);
};
// Three types share the deep smoothing child, which tells them apart by the type handed on with
// the value.
constexpr Route kRoutes[] = {
    {COSMETIC_SKIN, kDeepSmooth},   {COSMETIC_EYES, kDeepSmooth}, {COSMETIC_DARK_CIRCLES, kDeepSmooth},
    {COSMETIC_WRINKLES, kWrinkles}, {COSMETIC_TEETH, kTeeth},
};

}  // namespace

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
    // The stored scale is 1 but for the teeth.
    const float v = storedEffectValue(*entry, value);
    for (const Route& route : kRoutes) {
        // The type is compared first, so only the matching child's setter runs. The mark is only
        // ever set here: a later value that switches nothing cannot wipe out a relink still
        // pending.
        if (route.type == type && route.set(*this, type, v)) {
            dirty_ = true;
        }
    }
}

void CosmeticRenderGraph::setFaces(const FaceList& faces) {
    // Idle children are given the list too, so one switched on later has already received the
    // latest faces.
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
    // Unlike the face feature pass, these children are graphs with links of their own, so a linked
    // one has to bring those up to date as well.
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
    const bool both = deepSmoothGraph_->needRender() && wrinkleSmoothGraph_->needRender();
    // Null when either is idle, which ends an earlier sharing: deep smoothing would otherwise go
    // on asking a released wrinkle graph for its regions and drawing its ring ahead.
    deepSmoothGraph_->shareReducedCopyWith(both ? wrinkleSmoothGraph_.get() : nullptr);
    fusion::RenderGraph::updateGraph();
}

void CosmeticRenderGraph::render() {
    fusion::LinkedRenderGraph::render();
    // Has to follow the run: the ring is drawn ahead during deep smoothing for the wrinkle graph
    // linked after it, and dropping it sooner would take it away unread.
    wrinkleSmoothGraph_->ringNode().dropAhead();
}

}  // namespace nuvik
