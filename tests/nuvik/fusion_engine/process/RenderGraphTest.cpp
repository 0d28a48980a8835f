// Render graphs on the Noop back end: layers, run order, the reference
// protocol (every intermediate target back in the pool after a run), nesting,
// init, and the gaps that are refused. One copy chain renders for real on GL.
#include "nuvik/fusion_engine/src/process/RenderGraph.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/process/LinkedRenderGraph.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/nuvik/fusion_engine/process/FakeStep.h"
#include "tests/support/FrameworkLogCapture.h"

namespace {

using fusion::FrameBuffer;
using fusion::FrameBufferPool;
using fusion::LinkedRenderGraph;
using fusion::RenderGraph;
using fusion_test::FakeStep;

FrameBufferPool& pool() { return FrameBufferPool::getInstance(); }

// Appends the renderers in order and computes the layers.
void chain(LinkedRenderGraph& graph, std::initializer_list<fusion::Renderer*> renderers) {
    for (fusion::Renderer* renderer : renderers) {
        graph.append(renderer);
    }
    graph.updateGraph();
}

// Adds the steps under their names, links the pairs and computes the layers.
void build(RenderGraph& graph, std::initializer_list<FakeStep*> steps,
           std::initializer_list<std::pair<const char*, const char*>> links) {
    for (FakeStep* s : steps) {
        graph.addRenderer(s, s->getName());
    }
    for (const auto& link : links) {
        graph.link(link.first, link.second);
    }
    graph.updateGraph();
}

class RenderGraphTest : public fusion_test::NoopRenderTest {
protected:
    FakeStep* step(const std::string& name) {
        steps_.push_back(std::make_unique<FakeStep>(name, &runs_));
        return steps_.back().get();
    }
    // A counted 1280x720 input from the pool, handed to the graph with its reference.
    FrameBuffer* input() { return pool().acquire(1280, 720, bgfx::TextureFormat::BGRA8); }
    // Every frame buffer made by this test is parked except the `held` ones
    // (an earlier test in the same process may have left its own parked).
    void expectAllParkedBut(uint64_t held) {
        EXPECT_EQ(pool().parkedCount() - parkedBefore_, pool().createdCount() - createdBefore_ - held);
    }

    void SetUp() override {
        NoopRenderTest::SetUp();
        createdBefore_ = pool().createdCount();
        parkedBefore_ = pool().parkedCount();
    }

    std::vector<std::string> runs_;
    std::vector<std::unique_ptr<FakeStep>> steps_;
    uint64_t createdBefore_ = 0;
    size_t parkedBefore_ = 0;
};

TEST_F(RenderGraphTest, ChainRunsInOrderAndKeepsOnlyTheLastResult) {
    LinkedRenderGraph graph(nullptr, "chain");
    FakeStep* a = step("a");
    FakeStep* b = step("b");
    FakeStep* c = step("c");
    chain(graph, {a, b, c});
    EXPECT_FALSE(graph.isDirty());
    ASSERT_EQ(graph.roots().size(), 1u);
    EXPECT_EQ(graph.roots()[0]->name, "a");
    EXPECT_EQ(graph.tail(), "c");
    EXPECT_EQ(graph.findNode("a")->layer, 0u);
    EXPECT_EQ(graph.findNode("b")->layer, 1u);
    EXPECT_EQ(graph.findNode("c")->layer, 2u);

    graph.setInput(input());
    graph.render();
    EXPECT_EQ(runs_, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(graph.getOutput(), c->target);
    EXPECT_EQ(graph.getOutput()->getRefCount(), 1u);
    expectAllParkedBut(1);
    // A linear chain of any length lives on two targets.
    EXPECT_EQ(pool().createdCount() - createdBefore_, 2u);

    // The previous result stays counted until the next run's first node starts.
    FrameBuffer* previous = graph.getOutput();
    graph.setInput(input());
    graph.render();
    EXPECT_EQ(a->seenInputs.size(), 1u);
    EXPECT_EQ(previous->getRefCount(), graph.getOutput() == previous ? 1u : 0u);
    EXPECT_EQ(pool().createdCount() - createdBefore_, 2u);

    graph.clear();
    EXPECT_EQ(graph.tail(), "");
    EXPECT_EQ(graph.findNode("a"), nullptr);
    EXPECT_EQ(graph.getOutput(), nullptr);
    expectAllParkedBut(0);
}

// R -> A, R -> B, A -> X, B -> X: X is reached twice, at the end of level 2,
// and so lands on layer 3; it runs last with A's result first.
TEST_F(RenderGraphTest, DiamondReturnsEveryIntermediateTargetToThePool) {
    RenderGraph graph(nullptr, "");
    FakeStep* r = step("r");
    FakeStep* a = step("a");
    FakeStep* b = step("b");
    FakeStep* x = step("x");
    build(graph, {r, a, b, x}, {{"r", "a"}, {"r", "b"}, {"a", "x"}, {"b", "x"}});
    const struct {
        const char* name;
        uint32_t layer;
    } layers[] = {{"r", 0}, {"a", 1}, {"b", 1}, {"x", 3}};
    for (const auto& l : layers) {
        EXPECT_EQ(graph.findNode(l.name)->layer, l.layer) << l.name;
    }

    graph.setInput(input());
    graph.render();
    EXPECT_EQ(runs_, (std::vector<std::string>{"r", "a", "b", "x"}));
    EXPECT_EQ(a->seenInputs[0], r->target);
    EXPECT_EQ(a->seenCounts, (std::vector<uint32_t>{2}));
    EXPECT_EQ(b->seenCounts, (std::vector<uint32_t>{1}));
    EXPECT_EQ(x->seenInputs, (std::vector<FrameBuffer*>{a->target, b->target}));
    EXPECT_EQ(graph.getOutput(), x->target);
    EXPECT_EQ(graph.getOutput()->getRefCount(), 1u);
    expectAllParkedBut(1);
}

// Over many runs a graph of any shape lives on the targets of its first run:
// every result that no child consumes goes back to the pool except the last
// node's, which the graph holds as its output.
TEST_F(RenderGraphTest, SteadyRunsCreateNoFrameBuffer) {
    const struct {
        const char* shape;
        std::vector<std::pair<const char*, const char*>> links;
    } shapes[] = {
        {"diamond", {{"r", "a"}, {"r", "b"}, {"a", "x"}, {"b", "x"}}},
        {"fork", {{"r", "a"}, {"r", "b"}}},
        {"chain", {{"r", "a"}, {"a", "b"}}},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.shape);
        RenderGraph graph(nullptr, "");
        for (const auto& link : shape.links) {
            for (const char* name : {link.first, link.second}) {
                if (!graph.hasNode(name)) {
                    graph.addRenderer(step(name), name);
                }
            }
            graph.link(link.first, link.second);
        }
        graph.updateGraph();
        uint64_t afterFirstRun = 0;
        for (int run = 0; run < 20; ++run) {
            graph.setInput(input());
            graph.render();
            if (run == 0) {
                afterFirstRun = pool().createdCount();
            }
            ASSERT_NE(graph.getOutput(), nullptr);
            EXPECT_EQ(graph.getOutput()->getRefCount(), 1u);
            expectAllParkedBut(1);
        }
        EXPECT_EQ(pool().createdCount(), afterFirstRun);
        graph.clear();
        expectAllParkedBut(0);
    }
}

TEST_F(RenderGraphTest, EveryRootReceivesAllInputsWithItsOwnReference) {
    RenderGraph graph(nullptr, "two");
    FakeStep* p = step("p");
    FakeStep* q = step("q");
    FakeStep* x = step("x");
    build(graph, {p, q, x}, {{"p", "x"}, {"q", "x"}});
    FrameBuffer* source = input();
    graph.setInput(source);
    graph.render();
    EXPECT_EQ(p->seenInputs, (std::vector<FrameBuffer*>{source}));
    EXPECT_EQ(q->seenInputs, (std::vector<FrameBuffer*>{source}));
    EXPECT_EQ(p->seenCounts, (std::vector<uint32_t>{2}));
    // Both roots released it: parked, or already reused as x's target.
    EXPECT_TRUE(source->getRefCount() == 0 || source == x->target);
    expectAllParkedBut(1);
    graph.clear();
}

TEST_F(RenderGraphTest, TargetsHaveTheRequestedOrTheFirstInputsSize) {
    LinkedRenderGraph graph(nullptr, "sizes");
    FakeStep* a = step("a");
    FakeStep* b = step("b");
    FakeStep* c = step("c");
    b->setOutputSize(640, 360);
    chain(graph, {a, b, c});
    graph.setInput(input());
    graph.render();
    const struct {
        FakeStep* step;
        uint16_t width, height;
    } cases[] = {{a, 1280, 720}, {b, 640, 360}, {c, 640, 360}};
    for (const auto& s : cases) {
        EXPECT_EQ(s.step->target->width(), s.width) << s.step->getName();
        EXPECT_EQ(s.step->target->height(), s.height) << s.step->getName();
    }
    graph.clear();
}

// A pass-through node hands its input on and returns its target at once.
TEST_F(RenderGraphTest, PassThroughNodeKeepsCountsRight) {
    LinkedRenderGraph graph(nullptr, "gate");
    FakeStep* a = step("a");
    FakeStep* gate = step("gate");
    FakeStep* c = step("c");
    gate->passThrough = true;
    chain(graph, {a, gate, c});
    graph.setInput(input());
    graph.render();
    EXPECT_EQ(c->seenInputs, (std::vector<FrameBuffer*>{a->target}));
    expectAllParkedBut(1);
    graph.clear();
    expectAllParkedBut(0);
}

// outer: a -> inner (i1 -> i2) -> c. The inner graph releases the target the
// outer run gave it at its first node and hands its result back.
TEST_F(RenderGraphTest, NestedGraphKeepsTheProtocol) {
    RenderGraph inner(nullptr, "inner");
    FakeStep* i1 = step("inner_i1");
    FakeStep* i2 = step("inner_i2");
    inner.addRenderer(i1);
    inner.addRenderer(i2);
    inner.link("inner_i1", "inner_i2");
    inner.updateGraph();
    LinkedRenderGraph outer(nullptr, "outer");
    FakeStep* a = step("a");
    FakeStep* c = step("c");
    chain(outer, {a, &inner, c});
    for (int frame = 0; frame < 3; ++frame) {
        outer.setInput(input());
        outer.render();
        EXPECT_EQ(c->seenInputs, (std::vector<FrameBuffer*>{i2->target}));
        EXPECT_EQ(inner.getOutput(), nullptr);
        expectAllParkedBut(1);
    }
    EXPECT_EQ(runs_.size(), 12u);
    outer.clear();
    expectAllParkedBut(0);
}

TEST_F(RenderGraphTest, InitStopsAtTheFirstFailureAndSkipsInitialisedPasses) {
    class CountingPass : public fusion::SimpleRenderer {
    public:
        CountingPass() : SimpleRenderer(nullptr, "pass", "vs_simple", "fs_simple", 0) {}
        bool init() override {
            ++inits;
            return SimpleRenderer::init();
        }
        int inits = 0;
    } pass;
    LinkedRenderGraph graph(nullptr, "init");
    FakeStep* failing = step("failing");
    FakeStep* last = step("last");
    failing->initResult = false;
    chain(graph, {&pass, failing, last});
    EXPECT_FALSE(graph.init());
    EXPECT_EQ(last->inits, 0);
    failing->initResult = true;
    EXPECT_TRUE(graph.init());
    EXPECT_EQ(pass.inits, 1);
    EXPECT_EQ(failing->inits, 2);
    EXPECT_EQ(last->inits, 1);

    graph.release();
    EXPECT_EQ(last->releases, 1);
    EXPECT_FALSE(pass.isInitialised());
    EXPECT_NE(graph.findNode("last"), nullptr);
}

TEST_F(RenderGraphTest, QueryAnswersWhetherAnyNodeSaysYes) {
    LinkedRenderGraph graph(nullptr, "q");
    FakeStep* a = step("a");
    FakeStep* b = step("b");
    chain(graph, {a, b});
    EXPECT_FALSE(graph.query(7));
    b->queryAnswer = true;
    EXPECT_TRUE(graph.query(7));
}

TEST_F(RenderGraphTest, NamesArePrefixedByTheGraphsName) {
    EXPECT_EQ(RenderGraph(nullptr, "suite").prefixedName("smooth"), "suite_smooth");
    EXPECT_EQ(RenderGraph(nullptr, "").prefixedName("smooth"), "smooth");
    RenderGraph graph(nullptr, "suite");
    graph.addRenderer(step("x"), graph.prefixedName("smooth"));
    EXPECT_TRUE(graph.hasNode("smooth"));
    EXPECT_FALSE(graph.hasNode("suite_smooth"));
    EXPECT_EQ(steps_.back()->getName(), "suite_smooth");
}

// A link to an absent node and a second node under a taken name are refused
// with an error line; a run without inputs runs nothing and has no result.
TEST_F(RenderGraphTest, GapsAreRefusedAndLogged) {
    lumora_test::FrameworkLogCapture log;
    RenderGraph graph(nullptr, "g");
    FakeStep* a = step("a");
    FakeStep* other = step("other");
    graph.addRenderer(a, "a");
    graph.addRenderer(other, "a");
    EXPECT_EQ(other->getName(), "other");
    graph.link("a", "absent");
    graph.link("absent", "a");
    ASSERT_EQ(log.lines().size(), 3u);
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.level, LOG_LEVEL_ERROR);
    }
    EXPECT_EQ(graph.roots().size(), 1u);
    EXPECT_TRUE(graph.findNode("a")->children.empty());

    graph.updateGraph();
    graph.setInput(input());
    graph.render();
    ASSERT_NE(graph.getOutput(), nullptr);
    graph.setInputs({});
    graph.render();
    EXPECT_EQ(runs_.size(), 1u);
    EXPECT_EQ(graph.getOutput(), nullptr);
    expectAllParkedBut(0);
}

// Appending a second renderer under a taken name changes nothing: no link
// back to the earlier node (a cycle), and the tail stays.
TEST_F(RenderGraphTest, AppendUnderATakenNameIsIgnored) {
    lumora_test::FrameworkLogCapture log;
    LinkedRenderGraph graph(nullptr, "g");
    chain(graph, {step("a"), step("b"), step("a")});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(graph.tail(), "b");
    ASSERT_EQ(graph.roots().size(), 1u);
    EXPECT_EQ(graph.roots()[0]->name, "a");
    EXPECT_TRUE(graph.findNode("b")->children.empty());
    graph.setInput(input());
    graph.render();
    EXPECT_EQ(runs_, (std::vector<std::string>{"a", "b"}));
    graph.clear();
    expectAllParkedBut(0);
}

TEST_F(RenderGraphTest, EmptyGraphConsumesItsInputsAndHasNoResult) {
    RenderGraph graph(nullptr, "empty");
    graph.updateGraph();
    FrameBuffer* source = input();
    graph.setInput(source);
    graph.render();
    EXPECT_EQ(graph.getOutput(), nullptr);
    EXPECT_EQ(source->getRefCount(), 0u);
    expectAllParkedBut(0);
}

class RenderGraphGlTest : public fusion_test::GlRenderTest {};

TEST_F(RenderGraphGlTest, CopyChainGivesBackTheInput) {
    std::vector<std::unique_ptr<fusion::SimpleRenderer>> passes;
    LinkedRenderGraph graph(nullptr, "copies");
    for (const char* name : {"first", "second", "third"}) {
        passes.push_back(std::make_unique<fusion::SimpleRenderer>(nullptr, name, "vs_simple", "fs_simple", 0));
        graph.append(passes.back().get());
    }
    graph.updateGraph();
    ASSERT_TRUE(graph.init());
    FrameBuffer* source = pool().acquire(33, 17, bgfx::TextureFormat::BGRA8);
    source->setExternal(true);
    const std::vector<uint8_t> pixels = fusion_test::patternPixels(33, 17, 3);
    fusion_test::uploadPixels(*source, pixels);
    graph.setInput(source);
    graph.render();
    ASSERT_NE(graph.getOutput(), nullptr);
    EXPECT_EQ(fusion_test::readPixels(*graph.getOutput()), pixels);
    graph.clear();
    source->destroy();
    delete source;
}

}  // namespace
