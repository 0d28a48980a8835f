#include "nuvik/fusion_engine/src/process/GraphNode.h"

#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/process/RenderGraph.h"

namespace fusion {

void GraphNode::setInputs(const std::vector<FrameBuffer*>& list) {
    if (dynamic_cast<RenderGraph*>(renderer) != nullptr) {
        for (FrameBuffer* input : list) {
            input->retain(1);
        }
    }
    inputs.insert(inputs.end(), list.begin(), list.end());
}

}  // namespace fusion
