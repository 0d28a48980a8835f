/*
 * Collects a node's inputs for a run in order, duplicates kept.
 */
#include "nuvik/fusion_engine/src/process/GraphNode.h"


namespace fusion {

void GraphNode::setInputs(const std::vector<FrameBuffer*>& list) {
    for (FrameBuffer* input : list) {
        addInput(input);
    }
}

void GraphNode::addInput(FrameBuffer* input) {
    // No retain here: RenderGraph::execute adjusts the counts.
    inputs.push_back(input);
}

}  // namespace fusion
