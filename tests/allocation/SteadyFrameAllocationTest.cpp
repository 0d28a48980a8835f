// Steady frames with every effect on make no heap allocation through operator
// new, no GL object and no frame buffer, with one face and with five moving by
// fractions of a pixel, in each host format: whatever a frame needs is held by
// its owner from an earlier frame. The binary counts every operator new of the process (the GL
// driver allocates with malloc only); on a failure one frame is run again
// with the stacks printed.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <bimg/decode.h>
#include <bx/allocator.h>
#include <gtest/gtest.h>
#include <libyuv.h>

#include "lumora_engine.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "support/AllocationCounter.h"
#include "tests/libs/bgfx/GlObjectCounter.h"
#include "tests/nuvik/beauty/face/ReshapeFaces.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HostFaces.h"

namespace {

using lumora_test::effect;

constexpr uint32_t kWidth = 640, kHeight = 360;
// The detection image is 320x180: frame pixels halved.
constexpr float kDetectionScale = 0.5f;
// The face histories trim themselves every 30 detections after the first 60,
// so the counted frames include a trim and warm-up covers two.
constexpr int kWarmFrames = 100;
constexpr int kCountedFrames = 40;
constexpr int kPositions = 4;  // steps of a third of a detection pixel

// The smoothing suite, a colour table, all five cosmetic values, every
// reshape slider and the three mesh items.
std::vector<EffectParam> everyEffect() {
    std::vector<EffectParam> p = {effect(LUMORA_EFFECT_SMOOTH, 0.7f), effect(LUMORA_EFFECT_TONE, 0.5f),
                                  effect(LUMORA_EFFECT_SHARPEN, 0.3f),
                                  effect(LUMORA_EFFECT_LUT, 0.8f, "FilterResource/lut/warm.png")};
    for (uint32_t type : {0u, 1u, 2u, 4u, 7u}) p.push_back(effect(LUMORA_EFFECT_COSMETIC | type, 1.0f));
    for (uint32_t id : {1u, 2u, 3u, 4u, 204u, 205u, 301u, 302u, 305u, 401u, 403u}) {
        p.push_back(effect(LUMORA_EFFECT_RESHAPE | id, 0.5f));
    }
    for (uint32_t item : {0u, 1u, 2u}) p.push_back(effect(LUMORA_EFFECT_MESH_ITEM | item, 0.8f));
    return p;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A grey frame with `faces` copies of the bundled photo at half size side by
// side, and the host records of their faces at each of kPositions positions.
struct Scene {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 128);
    std::vector<std::vector<uint8_t>> records;

    explicit Scene(int faces) {
        const std::vector<uint8_t> png = readFile(lumora_test::resourceDir() + "/samples/astronaut.png");
        bx::DefaultAllocator allocator;
        bimg::ImageContainer* image =
            bimg::imageParse(&allocator, png.data(), uint32_t(png.size()), bimg::TextureFormat::RGBA8);
        if (image == nullptr) return;
        const int side = int(image->m_width) / 2;
        const int step = faces > 1 ? (int(kWidth) - side) / (faces - 1) : 0;
        const int y0 = (int(kHeight) - side) / 2;
        const auto* rgba = static_cast<const uint8_t*>(image->m_data);
        for (int c = 0; c < faces; ++c) {
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const uint8_t* from = rgba + (size_t(2 * y) * image->m_width + 2 * x) * 4;
                    uint8_t* to = &pixels[(size_t(y0 + y) * kWidth + c * step + x) * 4];
                    to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = 255;
                }
            }
        }
        bimg::imageFree(image);
        for (int k = 0; k < kPositions; ++k) {
            std::vector<detector::TrackedFaceRecord> list;
            for (int c = 0; c < faces; ++c) {
                const float dx = float(c * step) * kDetectionScale + float(k) / 3.0f;
                list.push_back(reshape_test::photoFace(kDetectionScale / 2.0f, dx, float(y0) * kDetectionScale, c + 1));
            }
            records.push_back(lumora_test::hostRecords(list));
        }
    }
};

// The scene's B,G,R,A frame in a host format.
std::vector<uint8_t> encoded(const std::vector<uint8_t>& bgra, uint32_t format) {
    std::vector<uint8_t> out(lumora_frame_byte_count(format, kWidth, kHeight));
    const int w = int(kWidth), h = int(kHeight);
    switch (format) {
        case LUMORA_FORMAT_NV12:
            libyuv::ARGBToNV12(bgra.data(), w * 4, out.data(), w, out.data() + size_t(w) * h, w, w, h);
            break;
        case LUMORA_FORMAT_BGR: libyuv::ARGBToRGB24(bgra.data(), w * 4, out.data(), w * 3, w, h); break;
        case LUMORA_FORMAT_RGBA: libyuv::ARGBToABGR(bgra.data(), w * 4, out.data(), w * 4, w, h); break;
        default: out = bgra; break;
    }
    return out;
}

struct Case {
    int faces;
    uint32_t format;  // in and out
};

class SteadyFrameAllocationTest : public testing::TestWithParam<Case> {};

TEST_P(SteadyFrameAllocationTest, EveryEffectOnAllocatesNothing) {
    const int faces = GetParam().faces;
    const uint32_t format = GetParam().format;
    const Scene scene(faces);
    ASSERT_FALSE(scene.records.empty()) << "no bundled photo";
    const std::vector<uint8_t> in = encoded(scene.pixels, format);
    const ImageInfo info{kWidth, kWidth, kHeight, kHeight, format, format};
    void* engine = nullptr;
    const int created = lumora_engine_create_handle(&engine, &info, lumora_test::resourceDir().c_str());
    LUMORA_SKIP_WITHOUT_OPENGL(created == LUMORA_ERROR_NO_RENDERER);
    ASSERT_EQ(created, LUMORA_OK);
    std::vector<uint8_t> out(in.size());
    const std::vector<EffectParam> params = everyEffect();
    int frame = 0;
    // The host moves its faces between frames; the array is set before counting starts.
    const auto run = [&](const EffectParam* p, int n) {
        const std::vector<uint8_t>& records = scene.records[size_t(frame++ % kPositions)];
        lumora_engine_set_tracked_faces(records.data(), faces);
        return lumora_engine_run(engine, out.data(), in.data(), &info, p, n);
    };
    ASSERT_EQ(run(params.data(), int(params.size())), LUMORA_OK);
    for (int i = 1; i < kWarmFrames; ++i) ASSERT_EQ(run(nullptr, 0), LUMORA_OK);

    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    const uint64_t framebuffersBefore = pool.createdCount();
    const uint64_t newsBefore = lumora_bench::newCount();
    uint64_t glObjects = 0;
    {
        const layertest::GlObjectCounter counter;
        for (int i = 0; i < kCountedFrames; ++i) EXPECT_EQ(run(nullptr, 0), LUMORA_OK);
        glObjects = counter.created();
    }
    const uint64_t news = lumora_bench::newCount() - newsBefore;
    EXPECT_EQ(news, 0u) << "operator new calls in " << kCountedFrames << " steady frames";
    EXPECT_EQ(glObjects, 0u) << "GL objects created in " << kCountedFrames << " steady frames";
    EXPECT_EQ(pool.createdCount() - framebuffersBefore, 0u) << "frame buffers created";
    if (news != 0) {
        lumora_bench::traceNews(true);
        run(nullptr, 0);
        lumora_bench::traceNews(false);
    }
    lumora_engine_set_tracked_faces(nullptr, 0);
    lumora_engine_destroy_handle(engine);
}

std::string caseName(const testing::TestParamInfo<Case>& p) {
    const char* const formats[] = {"Nv12", "Bgr", "Bgr", "Rgba", "Bgra"};
    return std::to_string(p.param.faces) + "Faces" + formats[p.param.format];
}

INSTANTIATE_TEST_SUITE_P(Frames, SteadyFrameAllocationTest,
                         testing::Values(Case{1, LUMORA_FORMAT_BGRA}, Case{5, LUMORA_FORMAT_BGRA},
                                         Case{1, LUMORA_FORMAT_NV12}, Case{1, LUMORA_FORMAT_BGR},
                                         Case{1, LUMORA_FORMAT_RGBA}),
                         caseName);

}  // namespace
