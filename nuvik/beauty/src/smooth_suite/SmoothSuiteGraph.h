// SmoothSuiteGraph: the smoothing suite as a member of the filter chain, a
// graph with exactly one node, the suite's pass "<name>_smooth". It takes the
// host's three strengths (smoothing, skin tone, sharpening; 0..1) and the
// frame size, and has work while its pass has. A strength that really changes
// marks the graph dirty; its next updateGraph adds the node afresh.
// One call at a time (see EntryGuard.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer.h"
#include "nuvik/fusion_engine/src/process/RenderGraph.h"

namespace nuvik {

class SmoothSuiteGraph : public fusion::RenderGraph {
public:
    SmoothSuiteGraph(fusion::FusionEngine* engine, const std::string& name);
    ~SmoothSuiteGraph() override;

    bool needRender() override { return renderer_->needRender(); }
    // Only while dirty: clears the graph and adds the pass again.
    void updateGraph() override;

    void setParam1(float value) { markIf(renderer_->setParam1(value)); }
    void setParam2(float value) { markIf(renderer_->setParam2(value)); }
    void setParam3(float value) { markIf(renderer_->setParam3(value)); }
    void setSize(uint32_t width, uint32_t height) { renderer_->setSize(width, height); }

    float param1() const { return renderer_->param1(); }
    float param2() const { return renderer_->param2(); }
    float param3() const { return renderer_->param3(); }
    SmoothSuiteRenderer& renderer() const { return *renderer_; }

private:
    void markIf(bool changed) { dirty_ = dirty_ || changed; }

    std::shared_ptr<SmoothSuiteRenderer> renderer_;
};

}  // namespace nuvik
