/*
 * Gathers node names and edges as text, then logs the edges graph by graph. Names are copied when
 * added, so dump does not need the nodes to be alive still. Entries pile up over repeated
 * registrations until clear is called.
 */
#include "nuvik/fusion_engine/src/process/GraphDumper.h"

#include <algorithm>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/fusion_engine/src/process/GraphNode.h"

#define NUVIK_LOG_SOURCE "nuvik/fusion_engine/src/process/GraphDumper"

void GrahpDumper::addNode(const std::string& graph, const fusion::GraphNode* node) {
    nodes_[graph].push_back(node->name);
}

void GrahpDumper::addEdge(const std::string& graph, const fusion::GraphNode* from, const fusion::GraphNode* to,
                          uint32_t layer) {
    edges_.push_back({graph, from->name, to->name, static_cast<int32_t>(layer)});
}

void GrahpDumper::clear() {
    nodes_.clear();
    edges_.clear();
}

void GrahpDumper::dump() const {
    tsl::ordered_map<std::string, std::vector<Edge>> groups;
    for (const Edge& edge : edges_) {
        groups[edge.graph].push_back(edge);
    }
    for (const auto& group : groups) {
        std::vector<Edge> sorted = group.second;
        // std::sort is not stable, so edges of the same layer may come out in any order.
        std::sort(sorted.begin(), sorted.end(), [](const Edge& a, const Edge& b) { return a.layer < b.layer; });
        for (const Edge& edge : sorted) {
            // A parent named a_b_c has two underscores and is logged; a_b_c_d has three and is
            // skipped.
            if (std::count(edge.from.begin(), edge.from.end(), '_') < 3) {
                NUVIK_LOG(LOG_LEVEL_DEBUG, 61, "GrahpDumper::dump", "%s -> %s :layer %d", edge.from.c_str(),
                          edge.to.c_str(), edge.layer);
            }
        }
    }
}
