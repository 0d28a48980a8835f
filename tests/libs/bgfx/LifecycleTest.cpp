// Lifecycle and bookkeeping on both back ends: init twice, restart, back-buffer
// formats, renderer discovery without EGL, release callbacks, handle
// bookkeeping under Noop.
#include "libs/bgfx/LayerTestSupport.h"

#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Starts, stops and restarts the layer on each back end and checks what its calls report through
// return values, trace counts and release counters. The fixture starts nothing itself: each
// parameterised test brings the layer up with its own size, format or callback, and shuts it down
// midway where a restart or a shutdown effect is under test. Trace checks take the callback's
// count before a step and compare the difference, since the count keeps growing across restarts.
// The last test stands apart and runs its own program again as a child with a changed environment.
extern char** environ;

namespace layertest {
namespace {

class LifecycleTest : public LayerTest, public ::testing::WithParamInterface<bgfx::RendererType::Enum> {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so no test tries to start OpenGL
        // where there is none; the Noop instance still runs.
        if (GetParam() == bgfx::RendererType::OpenGL && !hasOpenGL()) {
            GTEST_SKIP() << "no EGL display with an OpenGL 3.3 core context";
        }
    }
};

TEST_P(LifecycleTest, InitTwiceRefusesAndShutdownAllowsARestart)
{
    start(GetParam(), 320, 240);
    // The second init asks for Noop, so on the OpenGL instance the type check below would show it
    // if the refused call had replaced the running back end.
    bgfx::Init second;
    second.type = bgfx::RendererType::Noop;
    EXPECT_FALSE(bgfx::init(second));
    EXPECT_EQ(bgfx::getRendererType(), GetParam());
    EXPECT_EQ(mCallback.traces > 0, true);

    bgfx::shutdown();
    // With the layer down its calls must still be answerable: the type falls back to Noop,
    // creation gives an invalid handle and frame returns 0.
    EXPECT_EQ(bgfx::getRendererType(), bgfx::RendererType::Noop);
    EXPECT_FALSE(bgfx::isValid(bgfx::createFrameBuffer(4, 4, bgfx::TextureFormat::BGRA8)));
    EXPECT_EQ(bgfx::frame(), 0u);

    start(GetParam(), 64, 32);
    const bgfx::FrameBufferHandle target = bgfx::createFrameBuffer(4, 4, bgfx::TextureFormat::BGRA8);
    EXPECT_TRUE(bgfx::isValid(target));
    // The frame buffer is created before the reset and destroyed after it, so its handle has to
    // stay usable across a resize.
    bgfx::reset(128, 64, 0, bgfx::TextureFormat::Count);
    bgfx::frame();
    bgfx::destroy(target);
    EXPECT_EQ(bgfx::getCaps()->rendererType, GetParam());
    EXPECT_FALSE(bgfx::getCaps()->originBottomLeft);
}

// The back buffer takes only formats the layer can store; any other is
// refused with one trace line, at start-up (RGBA8 is used) and on reset (the
// current format stays), and frames go on.
TEST_P(LifecycleTest, UnsupportedBackBufferFormatsAreRefusedWithOneTrace)
{
    // Returns only the traces that init itself adds and leaves the layer running, so the caller
    // must shut it down before the next start.
    const auto startWith = [this](bgfx::TextureFormat::Enum format) {
        bgfx::Init init;
        init.type = GetParam();
        init.resolution.format = format;
        init.callback = &mCallback;
        const int before = mCallback.traces;
        EXPECT_TRUE(bgfx::init(init));
        return mCallback.traces - before;
    };
    // A plain start may trace lines of its own, so it serves as the baseline: if it traces 2, BC1
    // must give 3 and BGRA8 must give 2.
    const int plainStart = startWith(bgfx::TextureFormat::RGBA8);
    bgfx::shutdown();
    const struct {
        bgfx::TextureFormat::Enum format;
        int traces;
    } cases[] = {{bgfx::TextureFormat::BC1, 1},
                 {bgfx::TextureFormat::RGBA16F, 1},
                 {bgfx::TextureFormat::D24S8, 1},
                 {bgfx::TextureFormat::BGRA8, 0},
                 {bgfx::TextureFormat::R8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        EXPECT_EQ(startWith(c.format), plainStart + c.traces) << "at start-up";
        const int before = mCallback.traces;
        bgfx::reset(48, 32, BGFX_RESET_NONE, c.format);
        EXPECT_EQ(mCallback.traces - before, c.traces) << "on reset";
        bgfx::touch(0);
        bgfx::frame();
        EXPECT_EQ(mCallback.glErrors, 0) << mCallback.lastTrace;
        // Without this the next round's init would be refused as a second start.
        bgfx::shutdown();
    }
}

struct ReleaseCounter {
    int calls = 0;
    // The counter travels as the user data pointer, so it must stay alive until the layer has
    // released the block.
    static void release(void*, void* userData) { ++static_cast<ReleaseCounter*>(userData)->calls; }
};

// Each borrowed block is released exactly once, inside the frame after the
// call that consumed it (or at shutdown when no frame follows).
TEST_P(LifecycleTest, ReleaseCallbacksRunExactlyOnce)
{
    start(GetParam());
    // makeRef borrows instead of copying, so the bytes must outlive the frames that read them; 4 x
    // 4 pixels of 4 bytes make 64.
    static const uint8_t pixels[4 * 4 * 4] = {};
    static const float vertices[20] = {};
    static const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    ReleaseCounter texture, update, vertexBuffer, dynamicBuffer, indexBuffer, secondUpdate;
    const auto borrow = [](ReleaseCounter& counter) {
        return bgfx::makeRef(pixels, sizeof(pixels), ReleaseCounter::release, &counter);
    };
    const bgfx::TextureHandle handle =
        bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::BGRA8, 0, borrow(texture));
    bgfx::updateTexture2D(handle, 0, 0, 0, 0, 4, 4, borrow(update));
    const bgfx::VertexLayout layout = posTexcoordLayout();
    const auto vb = bgfx::createVertexBuffer(
        bgfx::makeRef(vertices, sizeof(vertices), ReleaseCounter::release, &vertexBuffer), layout);
    const auto dvb = bgfx::createDynamicVertexBuffer(
        bgfx::makeRef(vertices, sizeof(vertices), ReleaseCounter::release, &dynamicBuffer), layout);
    const auto ib =
        bgfx::createIndexBuffer(bgfx::makeRef(indices, sizeof(indices), ReleaseCounter::release, &indexBuffer));
    for (const ReleaseCounter* counter : {&texture, &update, &vertexBuffer, &dynamicBuffer, &indexBuffer}) {
        EXPECT_EQ(counter->calls, 0);
    }
    // The second frame is there to catch a repeated release, which would raise a counter to 2.
    bgfx::frame();
    bgfx::frame();
    for (const ReleaseCounter* counter : {&texture, &update, &vertexBuffer, &dynamicBuffer, &indexBuffer}) {
        EXPECT_EQ(counter->calls, 1);
    }
    // A failing creation still releases its memory.
    ReleaseCounter refused;
    EXPECT_FALSE(bgfx::isValid(bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::BC1, 0,
                                                     bgfx::makeRef(pixels, 4, ReleaseCounter::release, &refused))));
    bgfx::updateTexture2D(handle, 0, 0, 0, 0, 4, 4, borrow(secondUpdate));
    bgfx::frame();
    EXPECT_EQ(refused.calls, 1);
    EXPECT_EQ(secondUpdate.calls, 1);
    bgfx::destroy(handle);
    bgfx::destroy(vb);
    bgfx::destroy(dvb);
    bgfx::destroy(ib);
    ReleaseCounter atShutdown;
    // No frame follows this creation, so shutdown is the last chance to release the block. It is
    // called here and not left to TearDown, because the counter is a local that is gone by then.
    bgfx::createShader(bgfx::makeRef(pixels, 8, ReleaseCounter::release, &atShutdown));
    bgfx::shutdown();
    EXPECT_EQ(atShutdown.calls, 1);
}

// Handles, reference counts and names are the front end's, so they behave the
// same on both back ends.
TEST_P(LifecycleTest, HandlesAndReferenceCounts)
{
    start(GetParam());
    const bgfx::UniformHandle a = bgfx::createUniform("u_param", bgfx::UniformType::Vec4, 1);
    // Creating a name again returns the same handle and adds a reference, even with a different
    // element count. The references run 2 after b, 1 after destroying a, 2 after c, and 0 once b
    // and c are destroyed.
    const bgfx::UniformHandle b = bgfx::createUniform("u_param", bgfx::UniformType::Vec4, 2);
    EXPECT_EQ(a.idx, b.idx);
    bgfx::destroy(a);
    bgfx::frame();
    const bgfx::UniformHandle c = bgfx::createUniform("u_param", bgfx::UniformType::Vec4, 1);
    EXPECT_EQ(c.idx, b.idx) << "one create is still outstanding";
    bgfx::destroy(b);
    bgfx::destroy(c);

    const bgfx::FrameBufferHandle fb =
        bgfx::createFrameBuffer(16, 8, bgfx::TextureFormat::RGBA8, BGFX_TEXTURE_RT | BGFX_SAMPLER_UVW_CLAMP);
    const bgfx::TextureHandle texture = bgfx::getTexture(fb, 0);
    EXPECT_TRUE(bgfx::isValid(texture));
    EXPECT_EQ(bgfx::getTexture(fb, 0).idx, texture.idx);
    EXPECT_FALSE(bgfx::isValid(bgfx::getTexture(fb, 1)));
    bgfx::destroy(texture);
    bgfx::destroy(fb);
    // Taken after the first two destroys, so only the repeated one is measured; nothing is created
    // in between that could have been given the same index.
    const int tracesBefore = mCallback.traces;
    bgfx::destroy(fb);
    EXPECT_EQ(mCallback.traces, tracesBefore + 1) << "a second destroy is reported, not executed";
    bgfx::frame();

    // Each refused row differs from a valid one in a single property: two layers, a cube, or a
    // compressed format.
    const struct {
        uint16_t depth;
        bool cube;
        uint16_t layers;
        bgfx::TextureFormat::Enum format;
        bool valid;
    } cases[] = {{0, false, 1, bgfx::TextureFormat::RGBA8, true},
                 {0, false, 1, bgfx::TextureFormat::BGRA8, true},
                 {0, false, 1, bgfx::TextureFormat::R8, true},
                 {0, false, 2, bgfx::TextureFormat::RGBA8, false},
                 {0, true, 1, bgfx::TextureFormat::RGBA8, false},
                 {0, false, 1, bgfx::TextureFormat::BC1, false}};
    for (const auto& t : cases) {
        EXPECT_EQ(bgfx::isTextureValid(t.depth, t.cube, t.layers, t.format, 0), t.valid) << t.format;
    }
    EXPECT_FALSE(bgfx::isValid(bgfx::createTexture3D(4, 4, 4, false, bgfx::TextureFormat::RGBA8)));
    EXPECT_FALSE(bgfx::isValid(bgfx::createTextureCube(4, false, 1, bgfx::TextureFormat::RGBA8)));
    bgfx::TextureInfo info;
    bgfx::calcTextureSize(info, 1280, 720, 0, false, false, 1, bgfx::TextureFormat::RGBA8);
    EXPECT_EQ(info.storageSize, 1280u * 720u * 4u);
    EXPECT_EQ(info.bitsPerPixel, 32);
    EXPECT_EQ(info.numMips, 1);
}

// Test names may hold only letters, digits and underscores, so the renderer's own name is mapped
// to a fixed word instead of being used directly.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, LifecycleTest,
                         ::testing::Values(bgfx::RendererType::Noop, bgfx::RendererType::OpenGL),
                         [](const auto& info) { return std::string(bgfx::getRendererName(info.param)) == "Noop"
                                                           ? std::string("Noop")
                                                           : std::string("OpenGL"); });

// Without a usable EGL (no vendor library), only Noop is offered and asking
// for OpenGL starts nothing. Runs in a child process whose EGL finds no driver.
TEST(RendererDiscovery, WithoutEglOnlyNoopIsOffered)
{
    // The same test body plays both parts: the variable is set only in the spawned child, which
    // does the checks and exits before reaching the spawning code.
    if (std::getenv("LAYER_TEST_NO_EGL_CHILD") != nullptr) {
        bgfx::RendererType::Enum types[8] = {};
        ASSERT_EQ(bgfx::getSupportedRenderers(8, types), 1);
        EXPECT_EQ(types[0], bgfx::RendererType::Noop);
        bgfx::Init init;
        init.type = bgfx::RendererType::OpenGL;
        CountingCallback callback;
        init.callback = &callback;
        EXPECT_FALSE(bgfx::init(init));
        EXPECT_EQ(bgfx::getRendererType(), bgfx::RendererType::Noop);
        EXPECT_EQ(callback.fatals, 1);
        // The exit code is how the child's failed expectations reach the parent.
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    std::string filter = "--gtest_filter=RendererDiscovery.WithoutEglOnlyNoopIsOffered";
    char self[] = "/proc/self/exe";
    char* argv[] = {self, &filter[0], nullptr};
    // The overrides come before the inherited entries, so a lookup that takes the first match, as
    // glibc's getenv does, finds them even when the parent has set the same names.
    std::vector<std::string> env = {"LAYER_TEST_NO_EGL_CHILD=1", "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent",
                                    "__EGL_VENDOR_LIBRARY_DIRS=/nonexistent"};
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    // Pointers are collected only once env is complete, since growing the vector can move its
    // strings and leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(&entry[0]);
    }
    envp.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns an error number directly and not -1, so 0 is the only success.
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this must hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace layertest
