// GrahpDumper: collects the links of a graph and of every graph nested in it
// and writes them to the framework log at level 1, grouped by graph in
// first-seen order and sorted by layer. Only reads the graphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

namespace fusion {
class GraphNode;
}

class GrahpDumper {
public:
    struct Edge {
        std::string graph;
        std::string from;
        std::string to;
        int32_t layer;
    };

    void addNode(const std::string& graph, const fusion::GraphNode* node);
    void addEdge(const std::string& graph, const fusion::GraphNode* from, const fusion::GraphNode* to,
                 uint32_t layer);
    void clear();
    // One "from -> to :layer n" line per edge; edges whose parent name has 3
    // or more underscores (nodes nested three graphs deep) are left out.
    void dump() const;

    const tsl::ordered_map<std::string, std::vector<std::string>>& nodes() const { return nodes_; }
    const std::vector<Edge>& edges() const { return edges_; }

private:
    tsl::ordered_map<std::string, std::vector<std::string>> nodes_;
    std::vector<Edge> edges_;
};
