// RenderGraph: a named, acyclic graph of renderers that is itself a renderer,
// so graphs nest. updateGraph gives every node a layer (its depth below the
// roots); a run walks the nodes layer by layer, gives each a pooled target,
// hands each result to its children with one reference per consumer, returns
// every input to the pool as soon as its consumer has run, and keeps the last
// node's result as the output (one reference, until the first node of the
// next run); the result of any other node without children goes back to the
// pool within the run. A run consumes one reference of every graph input.
//
// Owner's order: construct, addRenderer and link, updateGraph, init, then per
// frame setInputs, render, getOutput; updateGraph again after any change of
// nodes or links. The graph owns its nodes, not their renderers.
// One call at a time (see EntryGuard.h); never run re-entrantly.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nuvik/fusion_engine/src/process/GraphNode.h"
#include "nuvik/fusion_engine/src/renderer/Renderer.h"

namespace fusion {

class FusionEngine;

class RenderGraph : public Renderer {
public:
    RenderGraph(FusionEngine* engine, const std::string& name);
    ~RenderGraph() override;
    RenderGraph(const RenderGraph&) = delete;
    RenderGraph& operator=(const RenderGraph&) = delete;

    // Initialises the nodes' renderers in run order, skipping simple passes
    // that are initialised already; stops at the first failure (false).
    bool init() override;
    void setName(const std::string& name) override { name_ = name; }
    std::string getName() override { return name_; }
    bool needRender() override { return false; }
    // True when any node's renderer answers true.
    bool query(uint64_t question) override;
    void setInputs(const std::vector<FrameBuffer*>& inputs) override;
    void setInput(FrameBuffer* input) override;
    void setOutput(FrameBuffer* output) override { output_ = output; }
    FrameBuffer* getOutput() override { return output_; }
    void render() override;
    // Releases every node's renderer; nodes, links and the output stay.
    void release() override;

    // Deletes every node and returns the output to the pool.
    virtual void clear();
    // Computes the layers; subclasses rebuild their nodes first while dirty.
    virtual void updateGraph();
    virtual bool hasNode(const std::string& localName);
    // A new root under name (the renderer is renamed so). A name that is taken
    // already is refused with an error line.
    virtual void addRenderer(Renderer* renderer, const std::string& name);
    // Under the renderer's own name.
    void addRenderer(Renderer* renderer);
    // from's result feeds to; to stops being a root. Names that are not nodes
    // of the graph are refused with an error line.
    virtual void link(const std::string& from, const std::string& to);
    // Registers the nodes and links of this graph and of the graphs nested in
    // it with the engine's dumper.
    virtual void registerWithDumper();
    // Logs one line per link, nested graphs first.
    virtual void dumpGraph();
    // Calls visit once for every node reachable from roots, layer by layer.
    virtual void traverse(const std::vector<GraphNode*>& roots, const std::function<void(GraphNode*)>& visit);
    // One run: every root receives all inputs; returns the last node's result,
    // or null when there are no inputs or no nodes (nothing runs then).
    virtual FrameBuffer* execute(const std::vector<GraphNode*>& roots, const std::vector<FrameBuffer*>& inputs);

    // name + "_" + local, or local when the graph has no name.
    std::string prefixedName(const std::string& local) const;
    GraphNode* findNode(const std::string& name) const;
    const std::vector<GraphNode*>& roots() const { return roots_; }
    bool isDirty() const { return dirty_; }

protected:
    // A new root; false (and an error line) when the name is taken.
    bool insertNode(const std::string& name, Renderer* renderer);
    void runNode(GraphNode* node);

    std::vector<FrameBuffer*> inputs_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    FusionEngine* engine_;
    std::string name_;
    bool dirty_ = true;
    std::vector<GraphNode*> roots_;
    std::map<std::string, std::unique_ptr<GraphNode>> nodes_;
    FrameBuffer* output_ = nullptr;

private:
    void takeInputSize();
    // Scratch of render and traverse, kept across frames.
    std::vector<GraphNode*> runRoots_;
    std::vector<FrameBuffer*> runInputs_;
    std::vector<GraphNode*> traversalQueue_;
};

}  // namespace fusion
