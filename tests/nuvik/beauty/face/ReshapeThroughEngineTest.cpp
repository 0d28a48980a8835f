// Face reshaping as a host sees it, on EGL/llvmpipe: the bundled photo with its
// real landmarks (and two copies of it side by side), sliders and mesh items
// set through the C interface. Before/after pictures land in the build tree's
// pictures/ folder for a person to judge.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "lumora_engine.h"
#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "tests/nuvik/beauty/face/ReshapeFaces.h"
#include "tests/nuvik/beauty/face/ReshapeProbe.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/support/HostFaces.h"
#include "tests/support/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace beauty_test {
namespace {

constexpr auto& slider = reshape_test::sliderParam;
constexpr auto& item = reshape_test::itemParam;

// Every reshape slider and mesh item of the table of effects at one value.
std::vector<EffectParam> everyReshapeCode(float value) {
    std::vector<EffectParam> all;
    for (const nuvik::EffectEntry& entry : nuvik::kEffects) {
        const uint32_t category = nuvik::effectCategory(entry);
        if (category == LUMORA_EFFECT_RESHAPE || category == LUMORA_EFFECT_MESH_ITEM) {
            all.push_back(lumora_test::effect(entry.code, value));
        }
    }
    return all;
}

// The detection image is the frame scaled so its shorter side keeps 180 pixels.
constexpr float kDetectionSide = 180.0f;

class ReshapeThroughEngineTest : public testing::Test {
protected:
    // An engine for the image, with the photo's face at each x offset (image pixels).
    void start(const Image& image, const std::vector<float>& offsets) {
        image_ = image;
        info_ = ImageInfo{image.width, image.width, image.height, image.height, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
        const int result = lumora_engine_create_handle(&handle_, &info_, resourcePath("").c_str());
        if (result == LUMORA_ERROR_NO_RENDERER) {
            GTEST_SKIP() << "no OpenGL renderer";
        }
        ASSERT_EQ(result, LUMORA_OK);
        const float scale = kDetectionSide / std::min(image.width, image.height);
        std::vector<detector::TrackedFaceRecord> faces;
        for (size_t i = 0; i < offsets.size(); ++i) {
            faces.push_back(reshape_test::photoFace(scale, offsets[i] * scale, 0.0f, int32_t(i + 1)));
        }
        records_ = lumora_test::hostRecords(faces);
        showFaces(true);
    }
    void showFaces(bool shown) {
        lumora_engine_set_tracked_faces(shown ? records_.data() : nullptr,
                                        shown ? int(records_.size() / LUMORA_TRACKED_FACE_STRIDE) : 0);
    }
    void TearDown() override {
        lumora_engine_set_tracked_faces(nullptr, 0);
        lumora_engine_destroy_handle(handle_);
        nuvik::sharedDefaultTexture() = BGFX_INVALID_HANDLE;
    }
    Image run(const std::vector<EffectParam>& params) {
        Image out{image_.width, image_.height, std::vector<uint8_t>(image_.bgra.size())};
        EXPECT_EQ(lumora_engine_run(handle_, out.bgra.data(), image_.bgra.data(), &info_, params.data(),
                                    int(params.size())),
                  LUMORA_OK);
        return out;
    }
    // A few frames, so that the chain is rebuilt and a detection has run.
    Image settle(const std::vector<EffectParam>& params) {
        run(params);
        run(params);
        return run(params);
    }

    void* handle_ = nullptr;
    ImageInfo info_{};
    Image image_;
    std::vector<uint8_t> records_;
};

Image photo() {
    return readImage(resourcePath("samples/astronaut.png"));
}

double psnr(const Image& a, const Image& b) {
    double squares = 0;
    for (size_t i = 0; i < a.bgra.size(); ++i) {
        if (i % 4 != 3) squares += std::pow(double(a.bgra[i]) - b.bgra[i], 2);
    }
    const double mse = squares / (a.bgra.size() * 3 / 4);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

float luma(const Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
}

// The photo's landmark i, image pixels.
nuvik::FilterPoint landmark(int host) {
    const auto face = lumora_test::astronautFace();
    return {face.points[host][0], face.points[host][1]};
}

// How far the content around (x0, y) moved along the row from before to
// after: the shift that best aligns the 25 pixels around it.
int rowShift(const Image& before, const Image& after, float x0, int y) {
    int best = 0;
    float bestError = 1e30f;
    for (int s = -10; s <= 10; ++s) {
        float error = 0;
        for (int x = int(x0) - 12; x <= int(x0) + 12; ++x) error += std::fabs(luma(after, x + s, y) - luma(before, x, y));
        if (error < bestError) bestError = error, best = s;
    }
    return best;
}

// Dark pixels (iris, lashes) in a box around p: the eye's visible opening.
int darkPixels(const Image& image, const nuvik::FilterPoint& p) {
    int count = 0;
    for (int y = int(p.y) - 10; y <= int(p.y) + 10; ++y) {
        for (int x = int(p.x) - 16; x <= int(p.x) + 16; ++x) count += luma(image, x, y) < 90;
    }
    return count;
}

TEST_F(ReshapeThroughEngineTest, NeutralValuesLeaveTheFrameAndATouchIsNearIdentity) {
    start(photo(), {0});
    const Image plain = settle({});
    EXPECT_EQ(settle(everyReshapeCode(0)).bgra, plain.bgra) << "all at 0: the member is not linked";
    const Image touched = settle({item(0, 0.02f)});
    EXPECT_NE(touched.bgra, plain.bgra) << "0.02 is above the threshold";
    EXPECT_GE(psnr(touched, plain), 40.0) << "near identity, and upright";
}

// A host that sends NaN for one slider or item while another is on: before,
// it spread through the displacement maps and smeared the whole face.
TEST_F(ReshapeThroughEngineTest, ANonNumberSliderOrItemIsTakenAsZeroAndReported) {
    start(photo(), {0});
    const Image chin = settle({slider(3, 0.5f)});
    const float nan = std::nanf("");
    struct Case { EffectParam param; const char* message; };
    const Case cases[] = {
        {slider(1, nan), "cannot use reshape slider \"1\": not a number, taken as 0"},
        {slider(204, nan), "cannot use reshape slider \"204\": not a number, taken as 0"},
        {slider(401, nan), "cannot use reshape slider \"401\": not a number, taken as 0"},
        {item(2, nan), "cannot use mesh item strength \"2\": not a number, taken as 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        lumora_test::LogCapture log;
        EXPECT_EQ(settle({slider(3, 0.5f), c.param}).bgra, chin.bgra);
        EXPECT_EQ(log.count("[ERROR]"), 1u) << "once, not per frame";
        EXPECT_EQ(log.count(c.message), 1u);
    }
}

// A tracker that lost the face and left NaN in its points: before, the warp
// smeared the whole frame. The face is left out as if the host had not passed it.
TEST_F(ReshapeThroughEngineTest, AFaceWithNonFiniteLandmarksIsLeftOutAndReported) {
    start(photo(), {0});
    const std::vector<EffectParam> effects = {slider(1, 1.0f), slider(204, 1.0f), item(0, 1.0f)};
    showFaces(false);
    const Image faceless = settle(effects);
    auto face = reshape_test::photoFace(kDetectionSide / image_.width, 0.0f, 0.0f, 7);
    for (auto& point : face.points) point[0] = point[1] = std::nanf("");
    records_ = lumora_test::hostRecords({face});
    lumora_test::LogCapture log;
    showFaces(true);
    EXPECT_EQ(settle(effects).bgra, faceless.bgra);
    EXPECT_EQ(log.count("[ERROR]"), 1u) << "once, not per detection";
    EXPECT_EQ(log.count("cannot use tracked face \"7\": a landmark, visibility or angle is not a finite number"), 1u);
}

TEST_F(ReshapeThroughEngineTest, SlimmingMovesTheCheeksInwardAndEyeSizeScalesTheEyes) {
    start(photo(), {0});
    const Image before = settle({});
    // Host contour points 67..87: 95-point contour 3..6 are host 71..74, 12..15 host 80..83.
    std::vector<int> last(8, 0);
    for (float strength : {0.0f, 0.35f, 0.7f, 1.0f}) {
        SCOPED_TRACE(strength);
        const Image out = settle({slider(1, strength)});
        for (int k = 0; k < 8; ++k) {
            const auto p = landmark(k < 4 ? 71 + k : 80 + (k - 4));
            const int shift = rowShift(before, out, p.x, int(p.y));
            const int inward = k < 4 ? shift : -shift;  // side A lies left of the axis
            EXPECT_GE(inward, last[k]) << "contour point " << k;
            last[k] = inward;
        }
        if (strength == 1.0f) {
            for (int moved : last) EXPECT_GE(moved, 2);
        }
    }
    const int eyes[2] = {darkPixels(before, landmark(18)), darkPixels(before, landmark(26))};
    const Image bigger = settle({slider(204, 1.0f)});
    const Image smaller = settle({slider(204, -1.0f)});
    for (int e = 0; e < 2; ++e) {
        const auto centre = landmark(e == 0 ? 18 : 26);
        EXPECT_GT(darkPixels(bigger, centre), eyes[e] * 1.1) << "eye " << e;
        EXPECT_LT(darkPixels(smaller, centre), eyes[e] * 0.9) << "eye " << e;
    }
}

TEST_F(ReshapeThroughEngineTest, EverySliderAndItemStaysNearTheFace) {
    start(photo(), {0});
    const Image before = settle({});
    const Image after = settle(everyReshapeCode(1));
    EXPECT_TRUE(writeImage(buildTreePath("pictures/reshape-everything.png"), after));
    // One face width beyond the bounds of the landmarks nothing moves.
    const auto face = lumora_test::astronautFace();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 90; ++i) {
        x0 = std::min(x0, face.points[i][0]), x1 = std::max(x1, face.points[i][0]);
        y0 = std::min(y0, face.points[i][1]), y1 = std::max(y1, face.points[i][1]);
    }
    const float width = std::hypot(landmark(67).x - landmark(87).x, landmark(67).y - landmark(87).y);
    int far = 0, changed = 0;
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            const float dx = std::max({x0 - x, 0.0f, x - x1}), dy = std::max({y0 - y, 0.0f, y - y1});
            if (std::hypot(dx, dy) <= width) continue;
            ++far;
            for (int c = 0; c < 3; ++c) changed += std::abs(before.at(x, y)[c] - after.at(x, y)[c]) > 1;
        }
    }
    EXPECT_GT(far, 10000);
    EXPECT_EQ(changed, 0);
}

TEST_F(ReshapeThroughEngineTest, AFaceThatLeavesFadesOutThenTheFrameIsUnchanged) {
    start(photo(), {0});
    const Image plain = settle({});
    const std::vector<EffectParam> params = {item(2, 1.0f)};
    const Image full = settle(params);
    const auto distance = [&](const Image& out) { return 99.0 - psnr(out, plain); };
    showFaces(false);
    std::vector<double> distances;
    for (int frame = 0; frame < 14; ++frame) distances.push_back(distance(run(params)));
    EXPECT_GT(distances[0], 0.9 * distance(full)) << "still warped right after";
    for (size_t i = 1; i < distances.size(); ++i) EXPECT_LE(distances[i], distances[i - 1] + 1e-9) << i;
    EXPECT_EQ(distances.back(), 0.0) << "after the fade the frame is unchanged";
    const size_t warped = std::count_if(distances.begin(), distances.end(), [](double d) { return d > 0; });
    // Eight faded frames at most after the recognizer lets the face go; the
    // last weights are too small to move a pixel.
    EXPECT_GE(warped, 6u);
    EXPECT_LE(warped, 11u);
}

TEST_F(ReshapeThroughEngineTest, TwoFacesSideBySideWarpIndependently) {
    const std::vector<EffectParam> params = {slider(1, 1.0f), slider(204, 0.6f), item(1, 0.6f)};
    start(photo(), {0});
    const Image single = settle(params);
    TearDown();
    const Image one = photo();
    Image two{1024, 512, std::vector<uint8_t>(size_t(1024) * 512 * 4)};
    for (int y = 0; y < 512; ++y) {
        for (int half = 0; half < 2; ++half) {
            std::memcpy(two.at(half * 512, y), one.at(0, y), 512 * 4);
        }
    }
    start(two, {0, 512});
    const Image pair = settle(params);
    EXPECT_TRUE(writeImage(buildTreePath("pictures/reshape-two-faces-before.png"), two));
    EXPECT_TRUE(writeImage(buildTreePath("pictures/reshape-two-faces-after.png"), pair));
    for (int half = 0; half < 2; ++half) {
        SCOPED_TRACE(half);
        double sum = 0;
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 512; ++x) {
                for (int c = 0; c < 3; ++c) sum += std::abs(pair.at(half * 512 + x, y)[c] - single.at(x, y)[c]);
            }
        }
        EXPECT_LT(sum / (512.0 * 512 * 3), 1.0) << "each copy is warped as the photo alone";
    }
}

TEST_F(ReshapeThroughEngineTest, BeforeAndAfterPictures) {
    start(photo(), {0});
    const struct {
        const char* name;
        std::vector<EffectParam> params;
    } looks[] = {
        {"slim", {slider(1, 1.0f), slider(4, 0.6f)}},
        {"eyes", {slider(204, 1.0f), slider(205, 0.5f)}},
        {"nose-mouth", {slider(301, 1.0f), slider(302, -0.6f), slider(401, 0.6f), slider(403, -0.6f)}},
        {"chin-forehead", {slider(2, 1.0f), slider(3, 1.0f)}},
        {"items", {item(0, 1.0f), item(1, 0.5f), item(2, 0.5f)}},
    };
    const Image before = settle({});
    EXPECT_TRUE(writeImage(buildTreePath("pictures/reshape-before.png"), before));
    // What a person sees in each picture: the face reshaped further (the
    // engine keeps the values of the looks before), and nothing beyond it
    // (the face's box grown by a quarter of its size) moved.
    const auto face = lumora_test::astronautFace();
    const int margin = face.box[2] / 4;
    const int x0 = face.box[0] - margin, y0 = face.box[1] - margin;
    const int x1 = face.box[0] + face.box[2] + margin, y1 = face.box[1] + face.box[3] + margin;
    Image previous = before;
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        const Image after = settle(look.params);
        EXPECT_TRUE(writeImage(buildTreePath(std::string("pictures/reshape-") + look.name + ".png"), after));
        int inside = 0, outside = 0;
        for (int y = 0; y < after.height; ++y) {
            for (int x = 0; x < after.width; ++x) {
                const int change = int(std::fabs(luma(after, x, y) - luma(previous, x, y)));
                int& largest = x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside;
                largest = std::max(largest, change);
            }
        }
        EXPECT_GT(inside, 20) << "the face reshaped";
        EXPECT_EQ(outside, 0) << "beyond the face";
        previous = after;
    }
}

}  // namespace
}  // namespace beauty_test
