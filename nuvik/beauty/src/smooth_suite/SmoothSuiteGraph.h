// SmoothSuiteGraph: the chain's skin-smoothing suite, a graph of its own. It
// keeps the host's three values (smoothing, skin tone, sharpening, 0..1) and
// the frame size. Its passes are not built yet, so it never has work.
#pragma once

#include <cstdint>
#include <string>

#include "nuvik/fusion_engine/src/process/RenderGraph.h"

namespace nuvik {

class SmoothSuiteGraph : public fusion::RenderGraph {
public:
    SmoothSuiteGraph(fusion::FusionEngine* engine, const std::string& name) : fusion::RenderGraph(engine, name) {}

    bool needRender() override { return false; }
    void setParam1(float value) { param1_ = value; }
    void setParam2(float value) { param2_ = value; }
    void setParam3(float value) { param3_ = value; }
    void setSize(uint32_t width, uint32_t height) {
        width_ = width;
        height_ = height;
    }
    float param1() const { return param1_; }
    float param2() const { return param2_; }
    float param3() const { return param3_; }

private:
    float param1_ = 0.0f;
    float param2_ = 0.0f;
    float param3_ = 0.0f;
};

}  // namespace nuvik
