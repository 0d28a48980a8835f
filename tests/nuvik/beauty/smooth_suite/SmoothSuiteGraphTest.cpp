// The smoothing suite's graph: one node named after the graph, rebuilt only
// while dirty, marked dirty only by a real change of strength.
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteGraph.h"

#include "tests/nuvik/beauty/BeautyRenderTest.h"
#include "tests/support/FrameworkLogCapture.h"

namespace beauty_test {
namespace {

using nuvik::SmoothSuiteGraph;

class SmoothSuiteGraphTest : public BeautyRenderTest {};

TEST_F(SmoothSuiteGraphTest, UpdateAddsOneNodeOnlyWhileDirty) {
    lumora_test::FrameworkLogCapture log;
    // The null first argument is enough here: these tests build, initialise and release the graph
    // but draw nothing.
    SmoothSuiteGraph graph(nullptr, "suite");
    EXPECT_EQ(graph.renderer().getName(), "suite_smooth");
    ASSERT_TRUE(graph.isDirty()) << "born dirty";
    graph.updateGraph();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, "SmoothSuiteGraph initGraph");
    // The captured line number and qualified function name are part of the check, so moving the
    // log statement within the graph's source fails this test.
    EXPECT_EQ(log.lines()[0].line, 25);
    EXPECT_EQ(log.lines()[0].function, "nuvik::SmoothSuiteGraph::updateGraph");
    ASSERT_EQ(graph.roots().size(), 1u);
    EXPECT_EQ(graph.roots()[0]->name, "suite_smooth");
    // Comparing addresses shows that the node points at the graph's own renderer, so strengths set
    // through the graph reach the pass that the node draws.
    EXPECT_EQ(graph.findNode("suite_smooth")->renderer, &graph.renderer());
    EXPECT_FALSE(graph.isDirty());

    graph.updateGraph();
    EXPECT_EQ(log.lines().size(), 1u) << "a clean graph does nothing";
    EXPECT_EQ(graph.roots().size(), 1u);
}

TEST_F(SmoothSuiteGraphTest, OnlyRealStrengthChangesMarkItDirty) {
    SmoothSuiteGraph graph(nullptr, "suite");
    graph.updateGraph();
    // The steps share one graph and run in order, each value being compared with the last one
    // stored. After 0.3, the value 0.300001 is only about 0.000001 away and is dropped, while
    // 0.30002 is about 0.00002 away and is taken.
    const struct {
        void (SmoothSuiteGraph::*set)(float);
        float value;
        bool dirty;
    } steps[] = {{&SmoothSuiteGraph::setParam1, 0.3f, true},     {&SmoothSuiteGraph::setParam1, 0.3f, false},
                 {&SmoothSuiteGraph::setParam1, 0.300001f, false}, {&SmoothSuiteGraph::setParam1, 0.30002f, true},
                 {&SmoothSuiteGraph::setParam2, -0.999f, true},   {&SmoothSuiteGraph::setParam3, 0.000001f, false},
                 {&SmoothSuiteGraph::setParam3, 0.7f, true}};
    for (const auto& step : steps) {
        (graph.*step.set)(step.value);
        EXPECT_EQ(graph.isDirty(), step.dirty) << step.value;
        // Clears the flag after each step; without this, the first real change would leave it set
        // and hide what the later setters do.
        graph.updateGraph();
    }
    EXPECT_FLOAT_EQ(graph.param1(), 0.30002f);
    EXPECT_FLOAT_EQ(graph.param2(), -0.999f);
    EXPECT_FLOAT_EQ(graph.param3(), 0.7f);
}

TEST_F(SmoothSuiteGraphTest, HasWorkWhileItsPassHasAndReleasesIt) {
    SmoothSuiteGraph graph(nullptr, "suite");
    EXPECT_FALSE(graph.needRender());
    // Both values are real changes and get stored, yet neither exceeds 0.01, so being dirty and
    // having work to draw are separate questions.
    graph.setParam2(-0.999f);
    graph.setParam1(0.005f);
    EXPECT_FALSE(graph.needRender());
    graph.setParam3(0.02f);
    EXPECT_TRUE(graph.needRender());

    graph.updateGraph();
    ASSERT_TRUE(graph.init());
    EXPECT_TRUE(graph.renderer().isInitialised());
    EXPECT_TRUE(graph.renderer().hasColorTable());
    graph.release();
    EXPECT_FALSE(graph.renderer().isInitialised());
    EXPECT_FALSE(graph.renderer().hasColorTable());
}

}  // namespace
}  // namespace beauty_test
