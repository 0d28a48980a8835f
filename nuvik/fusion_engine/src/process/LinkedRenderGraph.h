// LinkedRenderGraph: a render graph built as a plain chain, each appended
// renderer consuming the result of the one before.
#pragma once

#include <string>

#include "nuvik/fusion_engine/src/process/RenderGraph.h"

namespace fusion {

class LinkedRenderGraph : public RenderGraph {
public:
    LinkedRenderGraph(FusionEngine* engine, const std::string& name) : RenderGraph(engine, name) {}
    ~LinkedRenderGraph() override = default;

    void clear() override;
    // Adds the renderer under its own name and links the previous tail to it;
    // a name the graph has already is refused and changes nothing.
    void append(Renderer* renderer);
    const std::string& tail() const { return tail_; }

private:
    std::string tail_;
};

}  // namespace fusion
