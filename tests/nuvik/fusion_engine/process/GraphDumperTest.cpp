// The two graph dumps: the dumper's grouped, layer-sorted edge lines and a
// graph's own indented link lines, as the framework log receives them.
#include "nuvik/fusion_engine/src/process/GraphDumper.h"

#include <memory>

#include <gtest/gtest.h>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/fusion_engine/src/FusionEngine.h"
#include "nuvik/fusion_engine/src/process/LinkedRenderGraph.h"
#include "tests/nuvik/fusion_engine/process/FakeStep.h"
#include "tests/support/FrameworkLogCapture.h"

namespace {

using fusion::LinkedRenderGraph;
using fusion::RenderGraph;
using fusion_test::FakeStep;

// Steps belong to steps_ and graphs take plain pointers to them. Members are destroyed in reverse
// order, so the steps go before runs_, the list they point to.
class GraphDumperTest : public testing::Test {
protected:
    // The returned pointer stays valid when steps_ grows: only the unique_ptrs move, not the
    // steps.
    FakeStep* step(const std::string& name) {
        steps_.push_back(std::make_unique<FakeStep>(name, &runs_));
        return steps_.back().get();
    }
    // The messages logged so far, each checked to be a level-1 line.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& line : log_.lines()) {
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
            // cannot stand in a function that returns the messages.
            EXPECT_EQ(line.level, LOG_LEVEL_DEBUG);
            out.push_back(line.message);
        }
        return out;
    }

    fusion::FusionEngine engine_;
    lumora_test::FrameworkLogCapture log_;
    std::vector<std::string> runs_;
    std::vector<std::unique_ptr<FakeStep>> steps_;
};

// The graph must have its layers computed by updateGraph before it registers, since the dumped
// lines carry them.
TEST_F(GraphDumperTest, ChainRegistersItsNodesAndDumpsOneLinePerEdge) {
    LinkedRenderGraph graph(&engine_, "x");
    for (const char* local : {"a", "b", "c"}) {
        graph.append(step(graph.prefixedName(local)));
    }
    graph.updateGraph();
    graph.registerWithDumper();
    ASSERT_EQ(engine_.dumper.nodes().size(), 1u);
    EXPECT_EQ(engine_.dumper.nodes().at("x"), (std::vector<std::string>{"x_a", "x_b", "x_c"}));
    EXPECT_EQ(engine_.dumper.edges().size(), 2u);

    engine_.dumper.dump();
    const std::vector<std::string> once = {"x_a -> x_b :layer 1", "x_b -> x_c :layer 2"};
    // The layer printed is the child's: x_a is on layer 0, so its edge to x_b says layer 1.
    EXPECT_EQ(messages(), once);
    EXPECT_EQ(log_.lines()[0].file, "nuvik/fusion_engine/src/process/GraphDumper");
    EXPECT_EQ(log_.lines()[0].line, 61);

    engine_.dumper.dump();
    // Dumping leaves the edges registered, so the second dump logs the same two lines again: 2 + 2
    // = 4.
    EXPECT_EQ(messages().size(), 4u);
    engine_.dumper.clear();
    graph.registerWithDumper();
    EXPECT_EQ(engine_.dumper.edges().size(), 2u);
}

// Nested graphs add their links under their own names; parents three graphs
// deep (three underscores) are registered but not printed.
TEST_F(GraphDumperTest, NestedGraphsGroupByNameAndDeepParentsAreLeftOut) {
    LinkedRenderGraph inner(&engine_, "in");
    inner.append(step("a_b_c_d"));
    inner.append(step("in_tail"));
    inner.updateGraph();
    LinkedRenderGraph outer(&engine_, "out");
    outer.append(step("out_a"));
    outer.append(&inner);
    outer.updateGraph();
    // Registering the outer graph brings in the inner one's link as well: out_a to in, and a_b_c_d
    // to in_tail, two edges in all.
    outer.registerWithDumper();
    EXPECT_EQ(engine_.dumper.edges().size(), 2u);
    engine_.dumper.dump();
    EXPECT_EQ(messages(), (std::vector<std::string>{"out_a -> in :layer 1"}));
}

// g_q and g_r both sit on layer 1 below g_p, so that pair of links yields one line, the one for
// g_r, linked last. g_s is on layer 2 and gets its own.
TEST_F(GraphDumperTest, GraphDumpIndentsByUnderscoresAndKeepsOneLinePerChildLayer) {
    RenderGraph inner(&engine_, "g_n");
    inner.addRenderer(step("g_n_1"));
    inner.addRenderer(step("g_n_2"));
    inner.link("g_n_1", "g_n_2");
    inner.updateGraph();
    RenderGraph graph(&engine_, "g");
    graph.addRenderer(step("g_p"));
    graph.addRenderer(step("g_q"));
    graph.addRenderer(&inner, "g_r");
    graph.addRenderer(step("g_s"));
    graph.link("g_p", "g_q");
    graph.link("g_p", "g_r");
    graph.link("g_q", "g_s");
    graph.updateGraph();
    graph.dumpGraph();
    // One tab per underscore in the parent's name: g_p has one, g_n_1 has two. The nested graph's
    // lines follow those of the graph that holds it.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "\t \"g_p\" -> \"g_r\"",
                              "\t \"g_q\" -> \"g_s\"",
                              "\t\t \"g_n_1\" -> \"g_n_2\"",
                          }));
    EXPECT_EQ(log_.lines()[0].file, "nuvik/fusion_engine/src/process/RenderGraph");
    EXPECT_EQ(log_.lines()[0].line, 349);
}

}  // namespace
