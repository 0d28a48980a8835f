/*
 * Sends frames through the engine's C calls and compares the bytes that come back with bytes
 * computed on the CPU. The fixture owns an engine handle and one inverting pass, and colours come
 * back inverted only after a test has linked that pass into the chain. The recognition test uses
 * no handle: it sets up a manager directly on the Noop back end, then reads its skip counters and
 * the line it logs on release.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lumora/sdk/src/EngineHandle.h"
#include "lumora/sdk/src/GpuContextScope.h"
#include "lumora_engine.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/src/CameraImageRecognizer.h"
#include "nuvik/src/FilterManager.h"
#include "nuvik/src/NuvikUserData.h"
#include "nuvik/src/RootRenderChain.h"
#include "tests/support/HostFrames.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"

namespace nuvik {
namespace {

using namespace lumora_test;

std::string testResources() {
    const char* dir = std::getenv("LUMORA_TEST_RESOURCE_DIR");
    // getenv gives null when the variable is unset, and a std::string must not be built from null.
    return dir ? dir : "";
}

// An engine on the tests' resources whose chain holds one inverting pass, so
// that every frame goes upload, draw, blit, read-back. The engine releases the
// GL context when a call returns, so the test's own GPU work takes it too.
class InvertingEngine {
public:
    // EXPECT does not stop the constructor, so a null handle returns early and leaves manager and
    // invert null. That is why the tests check handle before anything else.
    InvertingEngine(uint32_t width, uint32_t height) {
        const ImageInfo info{width, width, height, height, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
        EXPECT_EQ(lumora_engine_create_handle(&handle, &info, testResources().c_str()), LUMORA_OK);
        if (!handle) return;
        // Borrowed from the engine behind the handle, so it must not be used once the handle is
        // destroyed.
        manager = static_cast<lumora::EngineHandle*>(handle)->holder().engine()->core().filterManager();
        const lumora::GpuContextScope gpu;
        invert = std::make_unique<fusion::SimpleRenderer>(manager->fusionEngine(), "testInvert", "vs_simple",
                                                          "fs_test_invert", 0);
    }
    ~InvertingEngine() {
        if (!handle) return;
        {
            // The inner block gives the context back before the handle is destroyed. The chain
            // holds a plain pointer to the pass, so the pass is unlinked first. It is released
            // here because the unique_ptr deletes it only after this body, when the engine is
            // already gone.
            const lumora::GpuContextScope gpu;
            unlink();
            invert->release();
        }
        lumora_engine_destroy_handle(handle);
    }
    void link() {
        const lumora::GpuContextScope gpu;
        RootRenderChain& chain = *manager->chain();
        chain.clear();
        chain.append(invert.get());
        // The qualified name bypasses any override in RootRenderChain, so the base graph links the
        // member appended above.
        chain.fusion::RenderGraph::updateGraph();
        // A failed ASSERT here leaves link() only; the calling test carries on.
        ASSERT_TRUE(chain.init());
    }
    void unlink() { manager->chain()->clear(); }
    // Size and formats go with each call, so they may differ from those the engine was created
    // with. The caller sizes out for the output format. No effect parameters are passed.
    int run(std::vector<uint8_t>& out, const std::vector<uint8_t>& in, uint32_t w, uint32_t h, uint32_t inFormat,
            uint32_t outFormat) {
        const ImageInfo info{w, w, h, h, inFormat, outFormat};
        return lumora_engine_run(handle, out.data(), in.data(), &info, nullptr, 0);
    }

    void* handle = nullptr;
    FilterManager* manager = nullptr;
    // Owned here, while the chain gets just the raw pointer.
    std::unique_ptr<fusion::SimpleRenderer> invert;
};

// Each channel becomes 255 minus itself, so (200, 100, 0) gives (55, 155, 255).
std::vector<Rgb> inverted(const std::vector<Rgb>& colours) {
    std::vector<Rgb> out;
    for (const Rgb& c : colours) out.push_back({255 - c.r, 255 - c.g, 255 - c.b});
    return out;
}

// Every host format in and out, through a drawing pass on the GPU and back:
// the read-back pixels are the inverse of what went in, upright and with the
// format's byte order.
TEST(FilterManagerTest, EveryFormatPairRoundTripsThroughTheChain) {
    struct Size { uint32_t w, h; };
    for (const Size size : {Size{64, 48}, Size{1280, 720}}) {
        InvertingEngine engine(size.w, size.h);
        ASSERT_NE(engine.handle, nullptr);
        engine.link();
        const int w = int(size.w), h = int(size.h);
        const std::vector<Rgb> truth = blockImage(w, h);
        // Relies on the format constants running from 0 to LUMORA_FORMAT_BGRA without gaps.
        for (uint32_t inFormat = 0; inFormat <= LUMORA_FORMAT_BGRA; ++inFormat) {
            const std::vector<uint8_t> in = encodeFrame(truth, inFormat, 200, w, h);
            const std::vector<Rgb> expectedColours = inverted(seenColours(in, truth, inFormat, w, h));
            // The pass inverts colour but not alpha: 200 goes in and 200 is expected back, not 55.
            // A format without alpha comes out opaque.
            const uint8_t alpha = isFourByteFormat(inFormat) ? 200 : 255;
            for (uint32_t outFormat = 0; outFormat <= LUMORA_FORMAT_BGRA; ++outFormat) {
                const std::vector<uint8_t> expected = encodeFrame(expectedColours, outFormat, alpha, w, h);
                std::vector<uint8_t> out(expected.size(), 0);
                ASSERT_EQ(engine.run(out, in, size.w, size.h, inFormat, outFormat), LUMORA_OK);
                // NV12 on either side costs rounding in the YUV conversion, so two levels are
                // allowed; other pairs must match exactly.
                const int tolerance = (inFormat == LUMORA_FORMAT_NV12 || outFormat == LUMORA_FORMAT_NV12) ? 2 : 0;
                EXPECT_LE(largestDifference(out, expected), tolerance)
                    << size.w << "x" << size.h << " " << formatName(inFormat) << " -> " << formatName(outFormat);
            }
        }
    }
}

// link() is not called, so the chain has no output. Equality covers alpha too, which must come
// back as 77.
TEST(FilterManagerTest, WithNoMemberLinkedTheOutputIsTheConvertedInput) {
    InvertingEngine engine(64, 48);
    ASSERT_NE(engine.handle, nullptr);
    EXPECT_EQ(engine.manager->chain()->getOutput(), nullptr);
    const std::vector<uint8_t> in = encodeFrame(blockImage(64, 48), LUMORA_FORMAT_RGBA, 77, 64, 48);
    std::vector<uint8_t> out(in.size());
    ASSERT_EQ(engine.run(out, in, 64, 48, LUMORA_FORMAT_RGBA, LUMORA_FORMAT_RGBA), LUMORA_OK);
    EXPECT_EQ(out, in);
}

TEST(FilterManagerTest, ANewFrameSizeRecreatesTheInputAndReadBackOnThatFrame) {
    InvertingEngine engine(64, 48);
    ASSERT_NE(engine.handle, nullptr);
    engine.link();
    struct Size { uint32_t w, h; };
    // The first size is the engine's own, the second changes it, and the repeat checks a steady
    // frame after the change. The pass is linked once, before them all.
    for (const Size size : {Size{64, 48}, Size{32, 16}, Size{32, 16}}) {
        const int w = int(size.w), h = int(size.h);
        const std::vector<Rgb> truth = blockImage(w, h);
        const std::vector<uint8_t> in = encodeFrame(truth, LUMORA_FORMAT_BGRA, 255, w, h);
        std::vector<uint8_t> out(in.size());
        ASSERT_EQ(engine.run(out, in, size.w, size.h, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA), LUMORA_OK);
        EXPECT_EQ(out, encodeFrame(inverted(truth), LUMORA_FORMAT_BGRA, 255, w, h)) << w << "x" << h;
        const fusion::FrameBuffer* input = engine.manager->inputFrameBuffer();
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->width(), size.w);
        EXPECT_EQ(input->height(), size.h);
        EXPECT_TRUE(bgfx::isValid(engine.manager->readBackTexture()));
    }
}

TEST(FilterManagerTest, SettersThatSwitchNothingLeaveTheChainUnmarked) {
    InvertingEngine engine(64, 48);
    ASSERT_NE(engine.handle, nullptr);
    RootRenderChain& chain = *engine.manager->chain();
    // Without this check, a mark left from creation could be mistaken for the setters' doing.
    ASSERT_FALSE(chain.isDirty());
    engine.manager->setSmoothParams(-1.0f, -1.0f, -1.0f);
    // Not zero, but no table has been set, so there is nothing to switch on.
    engine.manager->setLutIntensity(0.5f);
    engine.manager->setReshapeParam(403, 0.0f);
    engine.manager->setMeshItemStrength(1, 0.0f);
    engine.manager->setCosmeticStrength(2, 0.0f);
    EXPECT_FALSE(chain.isDirty());
}

// Detection every second frame while a face feature is asked for: frames 0, 2
// and 4 prepare the image and detect, frames 1, 3 and 5 count as skipped.
TEST(FilterManagerTest, RecognitionScheduleAndItsCounters) {
    std::vector<std::string> lines;
    // The sink writes to lines by reference, so it is removed before lines goes out of scope.
    Logger::getDefault().setSink([&](int32_t, const char*, int32_t, const char* function, uint64_t,
                                     const char* message) {
        if (std::string(function) == "nuvik::FilterManager::release") lines.push_back(message);
    });
    NuvikUserData config;
    config.detectInterval = 2;
    config.segmentInterval = 6;
    {
        // The manager lives in this block so that its release is logged, and its resources are
        // gone, before bgfx shuts down.
        FilterManager manager;
        auto recognizer = std::make_shared<CameraImageRecognizer>();
        recognizer->init(config);
        manager.setRecognizer(recognizer);
        ASSERT_TRUE(manager.initFusionEngine(bgfx::RendererType::Noop, 0, 64, 48, 0, &config, nullptr));
        std::vector<uint8_t> pixels(64 * 48 * 4, 0x80);
        for (uint32_t index = 0; index < 6; ++index) {
            manager.imagePrefixProcess(pixels.data(), 64, 48, index, 3);
        }
        EXPECT_EQ(manager.detectSkips(), 0u) << "nothing asks for recognition yet";
        // The manager was given a pointer to config, so the change takes effect without another
        // init. Config must therefore outlive the manager.
        config.featureMask = NUVIK_FEATURE_FACE_DETECTION;
        for (uint32_t index = 0; index < 6; ++index) {
            manager.imagePrefixProcess(pixels.data(), 64, 48, index, 3);
        }
        EXPECT_EQ(manager.detectSkips(), 3u);
        // Segmentation was never asked for, so its interval of 6 counts no skips.
        EXPECT_EQ(manager.segmentSkips(), 0u);
    }
    bgfx::shutdown();
    Logger::getDefault().setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    // The index is that of the last frame, 5, and the 3 matches detectSkips() above.
    EXPECT_EQ(lines[0], "frame_index 5,detect_jump_frame 3,segment_jump_frame 0,alingn_jump_frame 0");
}

// A member that passes the frame through leaves the input frame buffer as the
// chain's result; a new frame size replaces that buffer, and the chain must
// not release the old one afterwards (found by the C interface's fuzz target).
TEST(FilterManagerTest, APassedThroughInputSurvivesAFrameSizeChange) {
    InvertingEngine engine(64, 48);
    ASSERT_NE(engine.handle, nullptr);
    // With drawing off the frame is not inverted, so the output must equal the input.
    engine.invert->setDrawEnabled(false);
    engine.link();
    // Going down and back up replaces the input buffer twice, each time while the chain's last
    // result was the old one.
    for (const auto& [w, h] : {std::pair{64u, 48u}, {32u, 16u}, {64u, 48u}}) {
        std::vector<uint8_t> in = fusion_test::patternPixels(uint16_t(w), uint16_t(h), w + h);
        std::vector<uint8_t> out(in.size());
        ASSERT_EQ(engine.run(out, in, w, h, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA), LUMORA_OK);
        EXPECT_EQ(out, in) << w << "x" << h;
    }
}

}  // namespace
}  // namespace nuvik
