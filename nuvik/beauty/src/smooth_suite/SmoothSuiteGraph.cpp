/*
 * Keeps one smoothing pass for the graph's whole life and adds it to the graph again when the
 * graph is dirty.
 */
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteGraph.h"

#include "nuvik/base/src/log/Logger.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/smooth_suite/SmoothSuiteGraph"

namespace nuvik {

SmoothSuiteGraph::SmoothSuiteGraph(fusion::FusionEngine* engine, const std::string& name)
    : fusion::RenderGraph(engine, name),
      renderer_(std::make_shared<SmoothSuiteRenderer>(engine, prefixedName("smooth"))) {}

SmoothSuiteGraph::~SmoothSuiteGraph() = default;

void SmoothSuiteGraph::updateGraph() {
    if (!dirty_) {
        return;
    }
    // Drops the node of the previous round, so the pass is not added twice; the base update then
    // works on the new node.
    clear();
    NUVIK_LOG(LOG_LEVEL_INFO, 25, "nuvik::SmoothSuiteGraph::updateGraph", "SmoothSuiteGraph %s", "initGraph");
    addRenderer(renderer_.get(), prefixedName("smooth"));
    fusion::RenderGraph::updateGraph();
}

}  // namespace nuvik
