#include "nuvik/fusion_engine/src/process/LinkedRenderGraph.h"

namespace fusion {

void LinkedRenderGraph::clear() {
    tail_.clear();
    RenderGraph::clear();
}

void LinkedRenderGraph::append(Renderer* renderer) {
    const std::string name = renderer->getName();
    // A taken name is refused (with an error line); linking the tail to the
    // earlier node of that name would close a cycle.
    const bool taken = findNode(name) != nullptr;
    addRenderer(renderer);
    if (taken) {
        return;
    }
    if (!tail_.empty()) {
        link(tail_, name);
    }
    tail_ = name;
}

}  // namespace fusion
