/*
 * Hands a node its inputs for one run, taking an extra reference on each when the node's renderer
 * is itself a graph.
 */
#include "nuvik/fusion_engine/src/process/GraphNode.h"

#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/process/RenderGraph.h"

namespace fusion {

void GraphNode::setInputs(const std::vector<FrameBuffer*>& list) {
    for (FrameBuffer* input : list) {
        addInput(input);
    }
}

void GraphNode::addInput(FrameBuffer* input) {
    // The nested graph's roots use up one reference and the enclosing runNode releases another, so
    // a single one would fall short.
    if (dynamic_cast<RenderGraph*>(renderer) != nullptr) {
        input->retain(1);
    }
    inputs.push_back(input);
}

}  // namespace fusion
