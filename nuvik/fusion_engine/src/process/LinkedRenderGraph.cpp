#include "nuvik/fusion_engine/src/process/LinkedRenderGraph.h"

namespace fusion {

void LinkedRenderGraph::clear() {
    tail_.clear();
    RenderGraph::clear();
}

void LinkedRenderGraph::append(Renderer* renderer) {
    const std::string name = renderer->getName();
    addRenderer(renderer);
    if (!tail_.empty()) {
        link(tail_, name);
    }
    tail_ = name;
}

}  // namespace fusion
