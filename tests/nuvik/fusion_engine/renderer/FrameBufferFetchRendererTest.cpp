// The frame-buffer-fetch renderer on GL: pass-through without passes, the
// ping-pong of targets with one extra pooled one, each pass reading the
// previous result while further inputs stay bound, and passes that draw part
// of the frame, whose copies carry only what the last pass changed.
#include "nuvik/fusion_engine/src/renderer/FrameBufferFetchRenderer.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/Geometry.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"

namespace {

using fusion::FrameBuffer;
using fusion::FrameBufferPool;
using Region = fusion::FrameBufferFetchRenderer::Region;

// Lets a test choose the number of passes and records each pass index announced. Its default
// shader inverts the red of the previous result, takes green from the second input and leaves blue
// alone, so red counts the passes and green shows which input was read.
class FetchPass : public fusion::FrameBufferFetchRenderer {
public:
    // Another shader name lets a test build a renderer whose program cannot be loaded.
    explicit FetchPass(const char* fragmentShader = "fs_test_fetch")
        : fusion::FrameBufferFetchRenderer(nullptr, "fetch", "vs_simple", fragmentShader, 0) {}
    // Answers from a plain field, so one renderer can run with a different count at each render.
    uint64_t getPassCount() override { return passes; }
    void setPassUniforms(uint64_t pass) override { seen.push_back(pass); }

    uint64_t passes = 0;
    std::vector<uint64_t> seen;
};

// Pass i draws the rectangle rects[i] alone and says so.
class RectanglePass : public FetchPass {
public:
    explicit RectanglePass(std::vector<Region> rectangles) : rects(std::move(rectangles)) {
        // Reads the member, since the parameter has been moved from. The vertex arrays also get
        // their final number here, so later passes never move an array whose address was given to
        // setVertices.
        passes = rects.size();
        corners.resize(rects.size());
    }
    void setPassUniforms(uint64_t pass) override {
        const Region& r = rects[pass];
        const float w = float(inputWidth_), h = float(inputHeight_);
        // Edges as fractions of the frame, which serve as texture coordinates and are then
        // stretched to the -1 to 1 of clip space, with y flipped. In a 16 x 8 frame {4, 2, 6, 4}
        // gives x 0.25 to 0.625 and y 0.25 to 0.75, so clip x runs from -0.5 to 0.25 and clip y
        // from 0.5 down to -0.5.
        const float x0 = r.x / w, x1 = (r.x + r.width) / w, y0 = r.y / h, y1 = (r.y + r.height) / h;
        // x, y, z, u, v of the four corners, rows from the top.
        corners[pass] = {2 * x0 - 1, 1 - 2 * y0, 0, x0, y0, 2 * x1 - 1, 1 - 2 * y0, 0, x1, y0,
                         2 * x0 - 1, 1 - 2 * y1, 0, x0, y1, 2 * x1 - 1, 1 - 2 * y1, 0, x1, y1};
        // Four corners of five floats make the 20 values, in the order the shared quad indices
        // expect.
        setVertices(corners[pass].data(), sizeof(float) * 20, fusion::makePosTexcoordLayout(), fusion::quadIndices,
                    sizeof fusion::quadIndices, 0, 0);
        // Keeps drawnRegion in step with the vertices just set.
        current = pass;
    }
    // Must name the very rectangle drawn: the copies between targets carry only this region, so a
    // smaller one would leave stale pixels for later passes.
    Region drawnRegion() override { return rects[current]; }

    std::vector<Region> rects;
    std::vector<std::array<float, 20>> corners;
    uint64_t current = 0;
};

class FrameBufferFetchRendererTest : public fusion_test::GlRenderTest {
protected:
    void SetUp() override {
        fusion_test::GlRenderTest::SetUp();
        const char* dir = std::getenv("LUMORA_TEST_RESOURCE_DIR");
        // Set after the base SetUp so that this root is the one in force. getenv gives null when
        // the variable is unset, hence the fallback.
        ResourceManager::getInstance().setReadRoot(dir != nullptr ? dir : "");
    }
    // A frame of one colour with one reference for the caller to release. Blue and alpha are the
    // same in all frames; red and green tell them apart.
    FrameBuffer* frame(uint8_t red, uint8_t green, uint16_t width = 8, uint16_t height = 4) {
        FrameBuffer* buffer = FrameBufferPool::getInstance().acquire(width, height, bgfx::TextureFormat::BGRA8);
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = 30;  // B, G, R, A
            pixels[i + 1] = green;
            pixels[i + 2] = red;
            pixels[i + 3] = 255;
        }
        fusion_test::uploadPixels(*buffer, pixels);
        return buffer;
    }
};

// The 16 x 8 frame(200, 10) after RectanglePass over rects: red inverted once
// per rectangle over a pixel, green from the second input wherever one drew.
void expectEachPassRead(const std::vector<uint8_t>& pixels, const std::vector<Region>& rects) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            int covering = 0;
            for (const Region& r : rects) {
                covering += x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            }
            const uint8_t* p = &pixels[(size_t(y) * 16 + x) * 4];
            EXPECT_NEAR(p[2], covering % 2 ? 55 : 200, 1) << x << ", " << y;
            EXPECT_NEAR(p[1], covering ? 140 : 10, 1) << x << ", " << y;
        }
    }
}

// Passes write the given target and the extra one in turn, starting with the given one, so an odd
// count ends in the given target and an even count in the extra.
TEST_F(FrameBufferFetchRendererTest, PassesPingPongThroughOneExtraTarget) {
    const struct {
        uint64_t passes;
        bool resultIsGivenTarget;
        uint8_t red;  // 200 inverted once per pass
    } cases[] = {{1, true, 55}, {2, false, 200}, {3, true, 55}, {4, false, 200}};
    FetchPass pass;
    ASSERT_TRUE(pass.init());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passes);
        FrameBuffer* first = frame(200, 10);
        FrameBuffer* second = frame(0, 140);
        FrameBuffer* target = FrameBufferPool::getInstance().acquire(8, 4, bgfx::TextureFormat::BGRA8);
        const size_t parked = FrameBufferPool::getInstance().parkedCount();
        // Both counts are taken after the test's own frames are acquired, so only the render's
        // traffic shows. A newly created extra target raises created by one and the buffer handed
        // back raises parked by one, and the two cancel out.
        const uint64_t created = FrameBufferPool::getInstance().createdCount();
        pass.passes = c.passes;
        pass.seen.clear();
        pass.setInputs({first, second});
        pass.setOutput(target);
        pass.render();
        FrameBuffer* result = pass.getOutput();
        EXPECT_EQ(result == target, c.resultIsGivenTarget);
        EXPECT_EQ(result->getRefCount(), 1u);
        // From two passes on one extra target is taken (parked or new) and the
        // buffer not holding the result goes back: the pool is as before.
        EXPECT_EQ(FrameBufferPool::getInstance().parkedCount() - (FrameBufferPool::getInstance().createdCount() - created),
                  parked);
        std::vector<uint64_t> expected;
        for (uint64_t i = 0; i < c.passes; ++i) expected.push_back(i);
        EXPECT_EQ(pass.seen, expected);
        const std::vector<uint8_t> pixels = fusion_test::readPixels(*result);
        EXPECT_NEAR(pixels[2], c.red, 1) << "each pass read the one before";
        // The first input's green is 10, so 140 can only come from the second.
        EXPECT_NEAR(pixels[1], 140, 1) << "the second input stays bound";
        EXPECT_EQ(pixels[0], 30);
        // Releases the result and not target: after an even number of passes the given target has
        // already gone back to the pool.
        result->release();
        first->release();
        second->release();
    }
}

// Every pixel ends as if each pass had copied the whole frame: red inverted
// once per rectangle over it, green from the second input wherever a pass drew.
TEST_F(FrameBufferFetchRendererTest, PassesOverPartsOfTheFrameReadEveryEarlierPass) {
    const std::vector<std::vector<Region>> cases = {
        {{0, 0, 6, 4}, {4, 2, 6, 4}, {10, 0, 4, 8}},
        {{0, 0, 6, 4}, {4, 2, 6, 4}, {2, 4, 4, 4}, {3, 1, 10, 5}},
        {{1, 1, 3, 3}, {12, 4, 3, 3}, {1, 1, 3, 3}, {0, 0, 16, 8}, {5, 5, 2, 2}},
    };
    for (const std::vector<Region>& rects : cases) {
        SCOPED_TRACE(rects.size());
        RectanglePass pass(rects);
        ASSERT_TRUE(pass.init());
        FrameBuffer* first = frame(200, 10, 16, 8);
        FrameBuffer* second = frame(0, 140, 16, 8);
        pass.setInputs({first, second});
        pass.setOutput(FrameBufferPool::getInstance().acquire(16, 8, bgfx::TextureFormat::BGRA8));
        pass.render();
        expectEachPassRead(fusion_test::readPixels(*pass.getOutput()), rects);
        pass.getOutput()->release();
        first->release();
        second->release();
        pass.release();
    }
}

// A pass that reads the previous result at its own pixel, drawn in place:
// where the layer lets a stage read its target it takes the fetching stage
// (unless told not to), makes no scratch copy and draws every pass, however
// they overlap, in one library frame; either way each pixel ends as if each
// pass had copied the whole frame.
TEST_F(FrameBufferFetchRendererTest, APassReadingItsOwnPixelFetchesItFromTheTarget) {
    const bool capable = (bgfx::getCaps()->supported & BGFX_CAPS_FRAMEBUFFER_FETCH) != 0;
    if (!capable) {
        std::printf("the driver offers no frame-buffer fetch: only the copies are checked\n");
    }
    const std::vector<Region> rects = {{0, 0, 6, 4}, {4, 2, 6, 4}, {10, 0, 4, 8}, {3, 1, 10, 5}};
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "fetch allowed" : "fetch not allowed");
        RectanglePass pass(rects);
        pass.setPixelFetchShader("fs_test_fetch_pixel");
        pass.allowPixelFetch(allowed);
        pass.setDrawsInPlace(true);
        ASSERT_TRUE(pass.init());
        EXPECT_EQ(pass.fetchesPixel(), allowed && capable);
        // Held by the pass alone: drawn into.
        FrameBuffer* first = frame(200, 10, 16, 8);
        FrameBuffer* second = frame(0, 140, 16, 8);
        FrameBufferPool& pool = FrameBufferPool::getInstance();
        FrameBuffer* target = pool.acquire(16, 8, bgfx::TextureFormat::BGRA8);
        const size_t parked = pool.parkedCount();
        pass.setInputs({first, second});
        pass.setOutput(target);
        const uint32_t before = bgfx::frame();
        pass.render();
        const uint32_t frames = bgfx::frame() - before - 1;
        ASSERT_EQ(pass.getOutput(), first) << "drawn in place";
        if (pass.fetchesPixel()) {
            EXPECT_EQ(frames, 1u) << "overlapping passes share one library frame";
            EXPECT_EQ(pool.parkedCount(), parked + 1) << "the given target back, no scratch copy taken";
        } else {
            EXPECT_EQ(frames, rects.size()) << "each overlapping pass reads a scratch copy made after the last";
        }
        expectEachPassRead(fusion_test::readPixels(*first), rects);
        first->release();
        first->release();
        second->release();
        pass.release();
    }
}

TEST_F(FrameBufferFetchRendererTest, WithoutPassesOrProgramsTheInputPassesThrough) {
    FetchPass none;
    FetchPass broken("fs_missing");
    ASSERT_TRUE(none.init());
    // init succeeds even though the shader is missing; the lack of a program shows only in render.
    ASSERT_TRUE(broken.init());
    // With passes to run, only the missing program can be the cause of the pass-through.
    broken.passes = 2;
    for (FetchPass* pass : {&none, &broken}) {
        FrameBuffer* input = frame(200, 10);
        FrameBuffer* target = FrameBufferPool::getInstance().acquire(8, 4, bgfx::TextureFormat::BGRA8);
        const size_t parked = FrameBufferPool::getInstance().parkedCount();
        pass->setInputs({input});
        pass->setOutput(target);
        pass->render();
        EXPECT_EQ(pass->getOutput(), input);
        // One reference is the test's own and one was added for the output, hence the two releases
        // below.
        EXPECT_EQ(input->getRefCount(), 2u);
        EXPECT_EQ(FrameBufferPool::getInstance().parkedCount(), parked + 1) << "the given target is back";
        EXPECT_TRUE(pass->seen.empty());
        input->release();
        input->release();
    }
}

// Checks the state left behind by a multi-pass run, using a second render without new inputs to
// reveal what the list holds.
TEST_F(FrameBufferFetchRendererTest, AfterSeveralPassesTheInputListHoldsTheFirstInput) {
    FetchPass pass;
    ASSERT_TRUE(pass.init());
    pass.passes = 2;
    FrameBuffer* first = frame(200, 10);
    FrameBuffer* second = frame(0, 140);
    pass.setInputs({first, second});
    pass.setOutput(FrameBufferPool::getInstance().acquire(8, 4, bgfx::TextureFormat::BGRA8));
    pass.render();
    pass.getOutput()->release();
    // A pass-through now hands on the first input: the list holds it alone.
    pass.passes = 0;
    // No target this time, so the pass-through has none to give back.
    pass.setOutput(nullptr);
    pass.render();
    EXPECT_EQ(pass.getOutput(), first);
    // Two releases again, for the test's reference and the output's. The second input was not
    // handed on and needs just one.
    first->release();
    first->release();
    second->release();
    pass.release();
}

}  // namespace
