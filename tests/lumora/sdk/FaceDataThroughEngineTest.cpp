// Face data as a host hands it over, through the C interface on EGL/llvmpipe,
// with every effect on: still input gives still output, absurd records beside
// the real face change no pixel, a collapsed face none far from it, and a
// change of frame size or a detection image that cannot be prepared leaves no
// face of an earlier frame behind.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumora_engine.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "tests/nuvik/beauty/face/ReshapeFaces.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/support/HostFaces.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

namespace beauty_test {
namespace {

using detector::TrackedFaceRecord;

using lumora_test::effect;

// Smoothing, colour table, the five cosmetic values, three sliders and the
// three mesh items.
std::vector<EffectParam> everyEffect() {
    std::vector<EffectParam> params = {effect(LUMORA_EFFECT_BASE | 1, 0.7f), effect(LUMORA_EFFECT_BASE | 2, 0.5f),
                                       effect(LUMORA_EFFECT_BASE | 3, 0.3f),
                                       effect(LUMORA_EFFECT_BASE, 0.6f, "FilterResource/lut/warm.png")};
    for (uint32_t type : {0u, 1u, 2u, 4u, 7u}) params.push_back(effect(LUMORA_EFFECT_COSMETIC | type, 1.0f));
    for (uint32_t id : {1u, 204u, 3u}) params.push_back(effect(LUMORA_EFFECT_RESHAPE | id, 0.8f));
    for (uint32_t index : {0u, 1u, 2u}) params.push_back(effect(LUMORA_EFFECT_MESH_ITEM | index, 0.8f));
    return params;
}

// The cosmetic graph: it keeps no per-face state of its own across frames.
std::vector<EffectParam> cosmetic() {
    std::vector<EffectParam> params;
    for (uint32_t type : {0u, 1u, 2u, 4u, 7u}) params.push_back(effect(LUMORA_EFFECT_COSMETIC | type, 1.0f));
    return params;
}

using lumora_test::detectionSize;

// The photo's face in the detection image of a width x height frame, moved right by dx frame pixels.
TrackedFaceRecord photoFace(int width, int height, float dx = 0.0f, int32_t id = 1) {
    const auto det = detectionSize(width, height);
    const float scale = det[1] / float(height);
    return reshape_test::photoFace(scale, dx * scale, 0.0f, id);
}

class Engine {
public:
    Engine(uint16_t width, uint16_t height) : info_{width, width, height, height, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA} {
        result_ = lumora_engine_create_handle(&handle_, &info_, resourcePath("").c_str());
    }
    ~Engine() {
        lumora_engine_set_tracked_faces(nullptr, 0);
        lumora_engine_destroy_handle(handle_);
        nuvik::sharedDefaultTexture() = BGFX_INVALID_HANDLE;
    }
    int result() const { return result_; }
    void setFaces(const std::vector<TrackedFaceRecord>& faces) {
        records_ = lumora_test::hostRecords(faces);
        lumora_engine_set_tracked_faces(records_.data(), int(faces.size()));
    }
    Image run(const Image& input, const std::vector<EffectParam>& params) {
        info_.in_width = info_.out_width = uint32_t(input.width);
        info_.in_height = info_.out_height = uint32_t(input.height);
        Image out{input.width, input.height, std::vector<uint8_t>(input.bgra.size())};
        EXPECT_EQ(lumora_engine_run(handle_, out.bgra.data(), input.bgra.data(), &info_, params.data(),
                                    int(params.size())),
                  LUMORA_OK);
        return out;
    }

private:
    void* handle_ = nullptr;
    ImageInfo info_;
    int result_ = 0;
    std::vector<uint8_t> records_;
};

#define START_ENGINE(engine, width, height)                                \
    Engine engine(width, height);                                          \
    if (engine.result() == LUMORA_ERROR_NO_RENDERER) {                     \
        GTEST_SKIP() << "no OpenGL renderer";                              \
    }                                                                      \
    ASSERT_EQ(engine.result(), LUMORA_OK)

Image photo() { return readImage(resourcePath("samples/astronaut.png")); }

// The photo in a frame of another size: tiled, so that a face lies anywhere.
Image tiled(const Image& source, uint16_t width, uint16_t height) {
    Image out{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::memcpy(&out.bgra[(size_t(y) * width + x) * 4], source.at(x % source.width, y % source.height), 4);
        }
    }
    return out;
}

size_t differingBytes(const Image& a, const Image& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.bgra.size(); ++i) n += a.bgra[i] != b.bgra[i];
    return n;
}

// Pixels that differ between a and b outside (near false) or inside (near
// true) the faces' boxes (box and points 0-89 of each, given in a detection
// image of size det and placed on the frame by the same proportions), each
// grown by `widths` face widths.
size_t pixelsChanged(const Image& a, const Image& b, const std::vector<TrackedFaceRecord>& faces, bool near,
                     std::array<float, 2> det, float widths = 1.0f) {
    const float sx = a.width / det[0], sy = a.height / det[1];
    struct Box { float x0, y0, x1, y1; };
    std::vector<Box> boxes;
    for (const TrackedFaceRecord& f : faces) {
        Box b{float(f.box[0]), float(f.box[1]), float(f.box[0]) + f.box[2], float(f.box[1]) + f.box[3]};
        for (int i = 0; i < detector::host::COPIED; ++i) {
            b = {std::min(b.x0, f.points[i][0]), std::min(b.y0, f.points[i][1]), std::max(b.x1, f.points[i][0]),
                 std::max(b.y1, f.points[i][1])};
        }
        const float w = widths * std::max((b.x1 - b.x0) * sx, (b.y1 - b.y0) * sy);
        boxes.push_back({b.x0 * sx - w, b.y0 * sy - w, b.x1 * sx + w, b.y1 * sy + w});
    }
    size_t changed = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const bool isNear = std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) {
                return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
            });
            changed += isNear == near && std::memcmp(a.at(x, y), b.at(x, y), 4) != 0;
        }
    }
    return changed;
}

// A still picture with still landmarks: every frame the same, byte for byte,
// once the chain is built and the face found.
TEST(FaceDataThroughEngineTest, StillInputGivesStillOutput) {
    const Image input = photo();
    START_ENGINE(engine, uint16_t(input.width), uint16_t(input.height));
    engine.setFaces({photoFace(input.width, input.height)});
    const std::vector<EffectParam> params = everyEffect();
    std::vector<Image> frames;
    for (int i = 0; i < 12; ++i) frames.push_back(engine.run(input, params));
    ASSERT_NE(frames.back().bgra, input.bgra) << "the effects draw";
    for (size_t i = 4; i < frames.size(); ++i) {
        EXPECT_EQ(differingBytes(frames[i], frames[i - 1]), 0u) << "frame " << i << " against frame " << i - 1;
    }
}

void randomBytes(TrackedFaceRecord& face, std::mt19937& random) {
    auto* bytes = reinterpret_cast<uint8_t*>(&face);
    for (size_t i = 0; i < sizeof face; ++i) bytes[i] = uint8_t(random());
}

// The records of the report: finite but absurd points beside a real face.
TEST(FaceDataThroughEngineTest, AbsurdFacesBesideTheRealOneChangeNoPixel) {
    const Image input = photo();
    START_ENGINE(engine, uint16_t(input.width), uint16_t(input.height));
    const TrackedFaceRecord real = photoFace(input.width, input.height);
    const std::vector<EffectParam> params = everyEffect();
    engine.setFaces({real});
    Image alone;
    for (int i = 0; i < 6; ++i) alone = engine.run(input, params);
    std::mt19937 random(28);
    const struct {
        const char* what;
        std::function<void(TrackedFaceRecord&)> spoil;
    } cases[] = {
        {"points at +-3.4e38",
         [](TrackedFaceRecord& f) {
             for (int i = 0; i < detector::host::COUNT; ++i) f.points[i][0] = f.points[i][1] = i % 2 ? 3.4e38f : -3.4e38f;
         }},
        {"points at +-1e7, mixed signs",
         [](TrackedFaceRecord& f) {
             for (int i = 0; i < detector::host::COUNT; ++i) {
                 f.points[i][0] = i % 2 ? 1e7f : -1e7f;
                 f.points[i][1] = i % 3 ? -1e7f : 1e7f;
             }
         }},
        {"one point at 1e7", [](TrackedFaceRecord& f) { f.points[57][1] = 1e7f; }},
        {"an empty box", [](TrackedFaceRecord& f) { f.box[2] = f.box[3] = 0; }},
        {"a box far outside", [](TrackedFaceRecord& f) { f.box[0] = 100000; }},
        {"random record bytes", [&](TrackedFaceRecord& f) { randomBytes(f, random); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrackedFaceRecord bad = real;
        c.spoil(bad);
        bad.faceId = int32_t(2 + (&c - cases));
        lumora_test::LogCapture log;
        engine.setFaces({real, bad});
        for (int i = 0; i < 3; ++i) EXPECT_EQ(differingBytes(engine.run(input, params), alone), 0u) << "frame " << i;
        EXPECT_EQ(log.count("cannot use tracked face"), 1u) << "once, not per detection";
        engine.setFaces({real});
        for (int i = 0; i < 2; ++i) EXPECT_EQ(differingBytes(engine.run(input, params), alone), 0u) << "withdrawn, frame " << i;
    }
}

// Fuzzed records beside the real face, a new set every frame: whatever they
// hold, a pixel further than one face width from every face the engine could
// use (the real one, and any fuzzed record that happens to be a plausible
// face, in this frame or an earlier one) comes out as it did with the real
// face alone.
TEST(FaceDataThroughEngineTest, FuzzedFacesLeavePixelsFarFromEveryFaceAlone) {
    const Image input = photo();
    START_ENGINE(engine, uint16_t(input.width), uint16_t(input.height));
    const TrackedFaceRecord real = photoFace(input.width, input.height);
    const auto det = detectionSize(input.width, input.height);
    const std::vector<EffectParam> params = everyEffect();
    engine.setFaces({real});
    Image alone;
    for (int i = 0; i < 6; ++i) alone = engine.run(input, params);
    std::mt19937 random(2028);
    std::uniform_real_distribution<float> huge(-1e7f, 1e7f), near(-400.0f, 600.0f);
    // Faces the engine could use, of this frame and the frames before: the
    // reshaping fades a face out over the frames after it left.
    std::vector<TrackedFaceRecord> usable;
    for (int frame = 0; frame < 8; ++frame) {
        std::vector<TrackedFaceRecord> faces = {real};
        for (int32_t id = 10; id < 22; ++id) {
            TrackedFaceRecord f = real;
            switch (random() % 4) {
            case 0: randomBytes(f, random); break;
            case 1: for (auto& p : f.points) p[0] = huge(random), p[1] = huge(random); break;
            case 2: f.points[random() % 90][random() % 2] = near(random); break;
            default: for (int32_t& v : f.box) v = int32_t(near(random)); break;
            }
            f.faceId = id;
            faces.push_back(f);
        }
        for (const TrackedFaceRecord& f : faces) {
            if (detector::hasFiniteValues(f) && detector::liesNearImage(f, det[0], det[1])) usable.push_back(f);
        }
        engine.setFaces(faces);
        const Image out = engine.run(input, params);
        EXPECT_EQ(pixelsChanged(out, alone, usable, false, det), 0u) << "frame " << frame << ", " << usable.size() << " usable";
    }
}

// A collapsed face, most points on one spot: the engine uses it, yet no pixel
// further than one face width from it changes.
TEST(FaceDataThroughEngineTest, ACollapsedFaceChangesNoPixelFarFromIt) {
    const Image input = photo();
    START_ENGINE(engine, uint16_t(input.width), uint16_t(input.height));
    const auto det = detectionSize(input.width, input.height);
    const TrackedFaceRecord collapsed = lumora_test::collapsedFace(2);
    const std::vector<EffectParam> params = everyEffect();
    Image faceless;
    for (int i = 0; i < 4; ++i) faceless = engine.run(input, params);
    engine.setFaces({collapsed});
    for (int i = 0; i < 3; ++i) {
        const Image out = engine.run(input, params);
        EXPECT_GT(pixelsChanged(out, faceless, {collapsed}, true, det), 0u) << "frame " << i << ": the face is drawn";
        EXPECT_EQ(pixelsChanged(out, faceless, {collapsed}, false, det), 0u) << "frame " << i;
    }
}

// After a change of frame size no face of the old size reaches a frame of the
// new one: where the old face would land (its box), the output is a fresh
// engine's at that size, whether the first frame of the new size is a
// detection frame or not. (Away from the face a fresh engine's frame was seen
// to differ now and then, in one tile at the right edge.)
TEST(FaceDataThroughEngineTest, NoFaceOfAnEarlierSizeReachesAFrameOfAnother) {
    const struct {
        uint16_t width, height, newWidth, newHeight;
        int framesBefore;
    } cases[] = {
        {384, 216, 216, 384, 2},
        {384, 216, 216, 384, 3},
    };
    const std::vector<EffectParam> params = cosmetic();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.newWidth) + "x" + std::to_string(c.newHeight) + " after " +
                     std::to_string(c.framesBefore) + " frames");
        const Image before = tiled(photo(), c.width, c.height), after = tiled(photo(), c.newWidth, c.newHeight);
        std::vector<Image> fresh;
        {
            START_ENGINE(engine, c.newWidth, c.newHeight);
            for (int i = 0; i < 4; ++i) fresh.push_back(engine.run(after, params));
        }
        const TrackedFaceRecord face = photoFace(c.width, c.height, -100.0f);
        START_ENGINE(engine, c.width, c.height);
        engine.setFaces({face});
        Image last;
        for (int i = 0; i < c.framesBefore; ++i) last = engine.run(before, params);
        EXPECT_NE(last.bgra, before.bgra) << "the face is retouched";
        engine.setFaces({});
        for (const Image& expected : fresh) {
            EXPECT_EQ(
                pixelsChanged(engine.run(after, params), expected, {face}, true, detectionSize(c.width, c.height), 0.0f),
                0u);
        }
    }
}

// Smoothing and tone alone read the host's faces too: the suite judges skin
// by the faces' own colours when it knows faces, by a broad rule without.
TEST(FaceDataThroughEngineTest, TheSuiteAloneReadsTheFaces) {
    const Image input = photo();
    const std::vector<EffectParam> params = {effect(LUMORA_EFFECT_SMOOTH, 0.7f), effect(LUMORA_EFFECT_TONE, 1.0f)};
    Image with, without;
    for (const bool faces : {true, false}) {
        START_ENGINE(engine, uint16_t(input.width), uint16_t(input.height));
        if (faces) engine.setFaces({photoFace(input.width, input.height)});
        Image& out = faces ? with : without;
        for (int i = 0; i < 3; ++i) out = engine.run(input, params);
    }
    EXPECT_GT(differingBytes(with, without), 1000u);
}

// Smoothing switched off for a frame and back on judges skin by the colours
// of the frame it returns on, as a fresh engine does, not by those of the
// frames before the pause (here the same face under cooler light).
TEST(FaceDataThroughEngineTest, SmoothingThatComesBackJudgesTheSkinOfItsFrame) {
    const Image warm = photo();
    Image cool = warm;
    for (size_t i = 0; i < cool.bgra.size(); i += 4) {
        cool.bgra[i] = uint8_t(std::min(255, cool.bgra[i] * 3 / 2));  // blue
        cool.bgra[i + 2] = uint8_t(cool.bgra[i + 2] * 3 / 4);         // red
    }
    const std::vector<EffectParam> on = {effect(LUMORA_EFFECT_SMOOTH, 1.0f), effect(LUMORA_EFFECT_TONE, 1.0f)};
    const std::vector<EffectParam> off = {effect(LUMORA_EFFECT_SMOOTH, 0.0f), effect(LUMORA_EFFECT_TONE, 0.0f)};
    Image expected;
    {
        START_ENGINE(fresh, uint16_t(warm.width), uint16_t(warm.height));
        fresh.setFaces({photoFace(warm.width, warm.height)});
        for (int i = 0; i < 3; ++i) expected = fresh.run(cool, on);
    }
    START_ENGINE(engine, uint16_t(warm.width), uint16_t(warm.height));
    engine.setFaces({photoFace(warm.width, warm.height)});
    for (int i = 0; i < 4; ++i) engine.run(warm, on);
    engine.run(cool, off);
    engine.run(cool, off);
    Image back;
    for (int i = 0; i < 3; ++i) back = engine.run(cool, on);
    EXPECT_EQ(differingBytes(back, expected), 0u);
}

}  // namespace
}  // namespace beauty_test
