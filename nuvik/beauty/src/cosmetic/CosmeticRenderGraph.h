// CosmeticRenderGraph: the chain's cosmetic graph (face feature, deep
// smoothing, wrinkles). It keeps the host's strengths by id and the face list.
// Its passes are not built yet, so it never has work and is never marked.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "nuvik/fusion_engine/src/process/RenderGraph.h"
#include "nuvik/src/CameraImageRecognizer.h"

namespace nuvik {

class CosmeticRenderGraph : public fusion::RenderGraph {
public:
    CosmeticRenderGraph(fusion::FusionEngine* engine, const std::string& name)
        : fusion::RenderGraph(engine, name) {
        dirty_ = false;
    }

    bool needRender() override { return false; }
    void setStrength(uint32_t id, float value) { strengths_[id] = value; }
    void setFaces(const FaceList& faces) { faces_ = faces; }
    const std::map<uint32_t, float>& strengths() const { return strengths_; }

private:
    std::map<uint32_t, float> strengths_;
    FaceList faces_;
};

}  // namespace nuvik
