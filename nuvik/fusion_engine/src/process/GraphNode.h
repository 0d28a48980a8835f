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

    // Appends the list to inputs. A nested graph's run consumes the
    // references itself (the enclosing run does not release them after it),
    // so its inputs hold no reference beyond its own and its passes may
    // draw into an input that nobody reads after them.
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
