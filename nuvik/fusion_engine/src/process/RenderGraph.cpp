#include "nuvik/fusion_engine/src/process/RenderGraph.h"

#include <algorithm>
#include <deque>

#include <bgfx/bgfx.h>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/FusionEngine.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"

#define NUVIK_LOG_SOURCE "nuvik/fusion_engine/src/process/RenderGraph"

namespace fusion {

RenderGraph::RenderGraph(FusionEngine* engine, const std::string& name) : engine_(engine), name_(name) {}

RenderGraph::~RenderGraph() {
    // The graph's own clear: a subclass is gone by now.
    RenderGraph::clear();
}

bool RenderGraph::init() {
    bool ok = true;
    traverse(roots_, [&ok](GraphNode* node) {
        auto* simple = dynamic_cast<SimpleRenderer*>(node->renderer);
        if ((simple != nullptr && simple->isInitialised()) || !ok) {
            return;
        }
        ok = node->renderer->init();
    });
    return ok;
}

bool RenderGraph::query(uint64_t question) {
    bool any = false;
    traverse(roots_, [&](GraphNode* node) { any = node->renderer->query(question) || any; });
    return any;
}

// Both forms keep the list's capacity, so steady frames allocate nothing.
void RenderGraph::setInputs(const std::vector<FrameBuffer*>& inputs) {
    inputs_ = inputs;
    takeInputSize();
}

void RenderGraph::setInput(FrameBuffer* input) {
    inputs_.assign(1, input);
    takeInputSize();
}

void RenderGraph::takeInputSize() {
    if (!inputs_.empty()) {
        width_ = inputs_.front()->width();
        height_ = inputs_.front()->height();
    }
}

void RenderGraph::render() {
    // The run works on copies of the roots and inputs; the copies keep their
    // capacity across frames.
    runRoots_ = roots_;
    runInputs_ = inputs_;
    output_ = execute(runRoots_, runInputs_);
}

void RenderGraph::release() {
    traverse(roots_, [](GraphNode* node) { node->renderer->release(); });
    dirty_ = false;
}

void RenderGraph::clear() {
    nodes_.clear();
    roots_.clear();
    if (output_ != nullptr) {
        output_->release();
        output_ = nullptr;
    }
}

void RenderGraph::updateGraph() {
    dirty_ = false;
    if (roots_.empty()) {
        return;
    }
    for (auto& entry : nodes_) {
        entry.second->layer = 0;
    }
    // Breadth first without a visited set: a node reached along several paths
    // is queued once per path and keeps the deepest level it was popped at.
    // The marker is the last node of the current level.
    uint32_t level = 0;
    std::deque<GraphNode*> queue(roots_.begin(), roots_.end());
    GraphNode* marker = roots_.back();
    GraphNode* lastPushed = marker;
    while (!queue.empty()) {
        GraphNode* node = queue.front();
        queue.pop_front();
        node->layer = std::max(node->layer, level);
        if (!node->children.empty()) {
            queue.insert(queue.end(), node->children.begin(), node->children.end());
            lastPushed = node->children.back();
        }
        if (node == marker) {
            ++level;
            marker = lastPushed;
        }
    }
}

bool RenderGraph::hasNode(const std::string& localName) {
    return nodes_.count(prefixedName(localName)) != 0;
}

void RenderGraph::addRenderer(Renderer* renderer, const std::string& name) {
    if (insertNode(name, renderer)) {
        renderer->setName(name);
    }
}

void RenderGraph::addRenderer(Renderer* renderer) {
    insertNode(renderer->getName(), renderer);
}

bool RenderGraph::insertNode(const std::string& name, Renderer* renderer) {
    if (nodes_.count(name) != 0) {
        NUVIK_LOG(LOG_LEVEL_ERROR, __LINE__, "fusion::RenderGraph::addRenderer",
                  "graph %s already has a node %s; the second one is ignored", name_.c_str(), name.c_str());
        return false;
    }
    auto node = std::make_unique<GraphNode>(name, renderer);
    roots_.push_back(node.get());
    nodes_[name] = std::move(node);
    return true;
}

void RenderGraph::link(const std::string& from, const std::string& to) {
    GraphNode* parent = findNode(from);
    GraphNode* child = findNode(to);
    if (parent == nullptr || child == nullptr) {
        NUVIK_LOG(LOG_LEVEL_ERROR, __LINE__, "fusion::RenderGraph::link",
                  "graph %s has no node %s; link %s -> %s ignored", name_.c_str(),
                  (parent == nullptr ? from : to).c_str(), from.c_str(), to.c_str());
        return;
    }
    parent->addChild(child);
    const auto root = std::find(roots_.begin(), roots_.end(), child);
    if (root != roots_.end()) {
        roots_.erase(root);
    }
}

void RenderGraph::registerWithDumper() {
    GrahpDumper& dumper = engine_->dumper;
    for (const auto& entry : nodes_) {
        const GraphNode* node = entry.second.get();
        dumper.addNode(name_, node);
        for (const GraphNode* child : node->children) {
            dumper.addEdge(name_, node, child, child->layer);
        }
    }
    traverse(roots_, [](GraphNode* node) {
        if (auto* nested = dynamic_cast<RenderGraph*>(node->renderer)) {
            nested->registerWithDumper();
        }
    });
}

void RenderGraph::dumpGraph() {
    traverse(roots_, [](GraphNode* node) {
        if (auto* nested = dynamic_cast<RenderGraph*>(node->renderer)) {
            nested->dumpGraph();
        }
        const std::string indent(std::count(node->name.begin(), node->name.end(), '_'), '\t');
        // One line per child layer: a later child of an equal layer replaces the earlier.
        std::map<uint32_t, std::string> lines;
        for (const GraphNode* child : node->children) {
            lines[child->layer] = indent + " \"" + node->name + "\" -> \"" + child->name + "\"";
        }
        for (const auto& line : lines) {
            NUVIK_LOG(LOG_LEVEL_DEBUG, 349, "fusion::RenderGraph::dumpGraph", "%s", line.second.c_str());
        }
    });
}

void RenderGraph::traverse(const std::vector<GraphNode*>& roots, const std::function<void(GraphNode*)>& visit) {
    // Breadth first with a visited set. The queue is never popped physically:
    // it ends up holding every reached node once, in the order they were
    // popped, and doubles as the visited set (graphs have a handful of
    // nodes). It is a member so that steady frames allocate nothing; a graph
    // is never traversed re-entrantly.
    std::vector<GraphNode*>& queue = traversalQueue_;
    queue.assign(roots.begin(), roots.end());
    uint32_t deepest = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        GraphNode* node = queue[head];
        deepest = std::max(deepest, node->layer);
        for (GraphNode* child : node->children) {
            if (std::find(queue.begin(), queue.end(), child) == queue.end()) {
                queue.push_back(child);
            }
        }
    }
    // Layer by layer; within a layer in the order the nodes were popped.
    const size_t reached = queue.size();
    for (uint32_t layer = 0; layer <= deepest; ++layer) {
        for (size_t i = 0; i < reached; ++i) {
            if (queue[i]->layer == layer) {
                visit(queue[i]);
            }
        }
    }
}

FrameBuffer* RenderGraph::execute(const std::vector<GraphNode*>& roots, const std::vector<FrameBuffer*>& inputs) {
    if (inputs.empty() || roots.empty()) {
        // Nothing runs; the previous result goes back and the inputs are
        // consumed as a run would consume them.
        if (output_ != nullptr) {
            output_->release();
            output_ = nullptr;
        }
        for (FrameBuffer* input : inputs) {
            input->release();
        }
        return nullptr;
    }
    for (GraphNode* root : roots) {
        root->setInputs(inputs);
    }
    for (FrameBuffer* input : inputs) {
        input->retain(static_cast<uint32_t>(roots.size() - 1));
    }
    // The run's result is that of the last node, a node without children
    // (children run after their parents). The result of any earlier node
    // without children is consumed by nobody, so it goes back to the pool
    // when the next one arrives.
    FrameBuffer* result = nullptr;
    traverse(roots, [&](GraphNode* node) {
        runNode(node);
        FrameBuffer* nodeResult = node->renderer->getOutput();
        node->renderer->setOutput(nullptr);
        const size_t consumers = node->children.size();
        if (consumers == 0) {
            if (result != nullptr) {
                result->release();
            }
            result = nodeResult;
        } else if (nodeResult != nullptr) {
            nodeResult->retain(static_cast<uint32_t>(consumers - 1));
            for (GraphNode* child : node->children) {
                child->addInput(nodeResult);
            }
        }
    });
    return result;
}

void RenderGraph::runNode(GraphNode* node) {
    Renderer* renderer = node->renderer;
    renderer->setInputs(node->inputs);
    OutputSize size = renderer->getOutputSize();
    if ((size.width == 0 || size.height == 0) && !node->inputs.empty()) {
        size = {node->inputs.front()->width(), node->inputs.front()->height()};
    }
    // The previous run's result goes back when the first node of this run starts.
    if (output_ != nullptr) {
        output_->release();
        output_ = nullptr;
    }
    FrameBuffer* target = nullptr;
    if (size.width != 0 && size.height != 0) {
        target = FrameBufferPool::getInstance().acquire(static_cast<uint16_t>(size.width),
                                                        static_cast<uint16_t>(size.height),
                                                        bgfx::TextureFormat::BGRA8);
    }
    renderer->setOutput(target);
    // A nested graph's run consumes its inputs' references (see GraphNode).
    const bool consumed = target != nullptr && dynamic_cast<RenderGraph*>(renderer) != nullptr;
    if (target != nullptr) {
        renderer->render();
    }
    if (!consumed) {
        for (FrameBuffer* input : node->inputs) {
            input->release();
        }
    }
    node->inputs.clear();
}

std::string RenderGraph::prefixedName(const std::string& local) const {
    return name_.empty() ? local : name_ + "_" + local;
}

GraphNode* RenderGraph::findNode(const std::string& name) const {
    const auto found = nodes_.find(name);
    return found != nodes_.end() ? found->second.get() : nullptr;
}

}  // namespace fusion
