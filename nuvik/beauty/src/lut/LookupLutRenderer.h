// LookupLutRenderer: the chain's colour lookup table pass. It keeps the table
// image the host named and its intensity. The pass itself is not built yet, so
// it never has work.
#pragma once

#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

namespace nuvik {

class LookupLutRenderer : public fusion::SimpleRenderer {
public:
    LookupLutRenderer(fusion::FusionEngine* engine, const std::string& name)
        : fusion::SimpleRenderer(engine, name, "vs_simple_lut", "fs_simple_lut", 0) {}

    bool needRender() override { return false; }
    void setLutImage(const std::string& path) { lutPath_ = path; }
    void setIntensity(float intensity) { intensity_ = intensity; }
    const std::string& lutPath() const { return lutPath_; }
    float intensity() const { return intensity_; }

private:
    std::string lutPath_;
    float intensity_ = 0.0f;
};

}  // namespace nuvik
