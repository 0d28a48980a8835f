// GraphNode: one renderer's place in a render graph: its name, the nodes that
// consume its result, its layer (depth below the roots) and the inputs handed
// to it for the current run, each carrying one reference that the node owns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fusion {

class FrameBuffer;
class Renderer;

class GraphNode {
public:
    GraphNode(const std::string& name, Renderer* renderer) : name(name), renderer(renderer) {}

    // Appends the list to inputs. A nested graph releases its inputs itself
    // after its roots have run, so each frame buffer gets one reference more
    // to balance the enclosing run's own release.
    void setInputs(const std::vector<FrameBuffer*>& list);
    void addInput(FrameBuffer* input);
    void addChild(GraphNode* child) { children.push_back(child); }

    std::string name;
    Renderer* renderer;  // not owned
    std::vector<FrameBuffer*> inputs;
    std::vector<GraphNode*> children;
    uint32_t layer = 0;
};

}  // namespace fusion
