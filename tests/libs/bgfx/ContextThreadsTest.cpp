// The GL context moves between threads: current on one at a time, taken with
// makeCurrent and given up with releaseCurrent; objects made on one thread
// serve on the next, and shutdown works from a thread that holds nothing.
#include "libs/bgfx/LayerTestSupport.h"

#include <epoxy/egl.h>

#include <future>
#include <thread>

namespace layertest {
namespace {

using ContextThreadsTest = GlLayerTest;

TEST_F(ContextThreadsTest, TheContextServesOneThreadAtATime)
{
    const uint16_t w = 8, h = 4;
    const std::vector<uint8_t> pixels = patternBytes(size_t(w) * h * 4, 5);
    const bgfx::TextureHandle texture = bgfx::createTexture2D(
        w, h, false, 1, bgfx::TextureFormat::BGRA8, 0, bgfx::copy(pixels.data(), uint32_t(pixels.size())));
    bgfx::frame();
    bgfx::releaseCurrent();

    std::promise<void> taken, checked;
    std::vector<uint8_t> read;
    bool tookIt = false;
    std::thread other([&] {
        tookIt = bgfx::makeCurrent();
        taken.set_value();
        checked.get_future().wait();
        if (tookIt) {
            read = readBack(texture, w, h, bgfx::TextureFormat::BGRA8);
        }
        bgfx::releaseCurrent();
    });
    taken.get_future().wait();
    EXPECT_FALSE(bgfx::makeCurrent()) << "current on the other thread";
    checked.set_value();
    other.join();
    EXPECT_TRUE(tookIt);
    EXPECT_EQ(read, pixels) << "the texture made here is read there";

    ASSERT_TRUE(bgfx::makeCurrent());
    EXPECT_TRUE(bgfx::makeCurrent()) << "already current: nothing to do";
    EXPECT_EQ(readBack(texture, w, h, bgfx::TextureFormat::BGRA8), pixels);
    bgfx::destroy(texture);
    bgfx::frame();
    // Shutdown (in TearDown) takes the context back for the objects it frees.
    bgfx::releaseCurrent();
}

// A host that renders with a context of its own (desktop OpenGL or OpenGL
// ES), or with none, finds its context current and its client API bound again
// after every call that took the layer's, shutdown included.
struct HostBinding {
    const char* name;
    EGLenum api;
    bool ownContext;
};

class HostBindingTest : public LayerTest, public ::testing::WithParamInterface<HostBinding> {};

TEST_P(HostBindingTest, IsGivenBack)
{
    if (!hasOpenGL()) {
        GTEST_SKIP() << "no EGL display with an OpenGL 3.3 core context";
    }
    const HostBinding& host = GetParam();
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    ASSERT_NE(display, EGL_NO_DISPLAY);
    ASSERT_TRUE(eglBindAPI(host.api));
    EGLContext context = EGL_NO_CONTEXT;
    if (host.ownContext) {
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        ASSERT_NE(context, EGL_NO_CONTEXT);
        ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context));
    }

    start(bgfx::RendererType::OpenGL);
    bgfx::releaseCurrent();
    EXPECT_EQ(eglQueryAPI(), host.api) << "bound API after start-up";
    EXPECT_EQ(eglGetCurrentContext(), context) << "given back after start-up";

    ASSERT_TRUE(bgfx::makeCurrent());
    bgfx::frame();
    bgfx::releaseCurrent();
    EXPECT_EQ(eglQueryAPI(), host.api) << "bound API after a call";
    EXPECT_EQ(eglGetCurrentContext(), context) << "given back after a call";

    ASSERT_TRUE(bgfx::makeCurrent());
    bgfx::shutdown();
    EXPECT_EQ(eglQueryAPI(), host.api) << "bound API after shutdown";
    EXPECT_EQ(eglGetCurrentContext(), context) << "given back after shutdown";

    if (context != EGL_NO_CONTEXT) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    }
    eglBindAPI(EGL_OPENGL_ES_API);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostBindingTest,
                         ::testing::Values(HostBinding{"OpenGl", EGL_OPENGL_API, true},
                                           HostBinding{"OpenGlEs", EGL_OPENGL_ES_API, true},
                                           HostBinding{"OpenGlEsWithoutContext", EGL_OPENGL_ES_API, false},
                                           HostBinding{"OpenGlWithoutContext", EGL_OPENGL_API, false}),
                         [](const ::testing::TestParamInfo<HostBinding>& info) { return info.param.name; });

} // namespace
} // namespace layertest
