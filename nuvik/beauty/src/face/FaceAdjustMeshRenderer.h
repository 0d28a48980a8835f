// FaceAdjustMeshRenderer: the chain's face reshaping. It keeps the reshape
// sliders and mesh-item strengths by id and the face list. The mesh passes are
// not built yet, so it never has work.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/src/CameraImageRecognizer.h"

namespace nuvik {

class FaceAdjustMeshRenderer : public fusion::SimpleRenderer {
public:
    FaceAdjustMeshRenderer(fusion::FusionEngine* engine, const std::string& name)
        : fusion::SimpleRenderer(engine, name, "vs_simple", "fs_simple", 0) {}

    bool needRender() override { return false; }
    void setReshapeParam(uint32_t id, float value) { reshape_[id] = value; }
    void setItemStrength(uint32_t index, float value) { items_[index] = value; }
    void setFaces(const FaceList& faces) { faces_ = faces; }
    const std::map<uint32_t, float>& reshapeParams() const { return reshape_; }
    const std::map<uint32_t, float>& itemStrengths() const { return items_; }

private:
    std::map<uint32_t, float> reshape_;
    std::map<uint32_t, float> items_;
    FaceList faces_;
};

}  // namespace nuvik
