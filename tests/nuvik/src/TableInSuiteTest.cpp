// A colour table that follows the smoothing suite is drawn in the suite's own
// pass; the frame equals, within one level, the suite's frame put through the
// table's own pass, on the bundled photo and on two group photos with every
// face. The table's strength and image still take effect on the next frame
// without a relink, and the table's own pass comes back when the suite goes;
// the table member, unlinked meanwhile, keeps its table.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumora/sdk/src/NuvikEngine.h"
#include "lumora/sdk/src/ResourceDirectory.h"
#include "lumora_engine.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/beauty/src/lut/LookupLutRenderer.h"
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteGraph.h"
#include "nuvik/src/FilterManager.h"
#include "nuvik/src/RootRenderChain.h"
#include "tests/nuvik/beauty/FacePhotos.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HostFaces.h"
#include "tests/support/HostFrames.h"

namespace {

using beauty_test::Image;
using lumora_test::effect;

constexpr const char* kWarm = "FilterResource/lut/warm.png";
constexpr const char* kCool = "FilterResource/lut/cool.png";
constexpr const char* kVivid = "FilterResource/lut/vivid.png";

// An engine for the frames of one photo, with the photo's faces in the
// detection image of its size.
class PhotoEngine {
public:
    explicit PhotoEngine(const beauty_test::FacePhoto& photo)
        : info_{photo.image.width, photo.image.width, photo.image.height, photo.image.height, LUMORA_FORMAT_BGRA,
                LUMORA_FORMAT_BGRA} {
        result_ = lumora_engine_create_handle(&handle_, &info_, lumora_test::resourceDir().c_str());
        const auto detection = lumora_test::detectionSize(photo.image.width, photo.image.height);
        const float scale = detection[1] / float(photo.image.height);
        std::vector<detector::TrackedFaceRecord> faces;
        for (const beauty_test::PhotoFace& face : photo.faces) {
            detector::TrackedFaceRecord record = face.record;
            for (auto& point : record.points) {
                point[0] *= scale;
                point[1] *= scale;
            }
            for (int32_t& side : record.box) side = int32_t(float(side) * scale);
            faces.push_back(record);
        }
        records_ = lumora_test::hostRecords(faces);
        lumora_engine_set_tracked_faces(records_.data(), int(faces.size()));
    }
    ~PhotoEngine() {
        lumora_engine_set_tracked_faces(nullptr, 0);
        lumora_engine_destroy_handle(handle_);
        nuvik::sharedDefaultTexture() = BGFX_INVALID_HANDLE;
    }
    int result() const { return result_; }
    // Settled frames of input with the values set on the first.
    Image run(const Image& input, const std::vector<EffectParam>& params, int frames = 3) {
        Image out{input.width, input.height, std::vector<uint8_t>(input.bgra.size())};
        lumora_test::runSettled(handle_, info_, input.bgra.data(), out.bgra.data(), params, 1);
        lumora_test::runSettled(handle_, info_, input.bgra.data(), out.bgra.data(), {}, frames - 1);
        return out;
    }

private:
    ImageInfo info_;
    void* handle_ = nullptr;
    int result_ = LUMORA_ERROR_NO_HANDLE;
    std::vector<uint8_t> records_;
};

std::vector<EffectParam> suite(float value) {
    return {effect(LUMORA_EFFECT_SMOOTH, value), effect(LUMORA_EFFECT_TONE, value * 0.7f),
            effect(LUMORA_EFFECT_SHARPEN, value * 0.4f)};
}

std::vector<EffectParam> joined(std::vector<EffectParam> a, const std::vector<EffectParam>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bundled photo and the first two group photos.
std::vector<const beauty_test::FacePhoto*> threePhotos() {
    std::vector<const beauty_test::FacePhoto*> photos;
    for (const auto& photo : beauty_test::facePhotos()) {
        if (photos.size() < 3) photos.push_back(&photo);
    }
    return photos;
}

TEST(TableInSuiteTest, TheChainLinksNoTablePassBehindTheSuite) {
    lumora::setResourceDirectory(lumora_test::resourceDir());
    constexpr uint32_t W = 8, H = 4;
    const ImageInfo info{W, W, H, H, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    lumora::NuvikEngine engine(info);
    const int started = engine.init();
    LUMORA_SKIP_WITHOUT_OPENGL(started == LUMORA_ERROR_NO_RENDERER);
    ASSERT_EQ(started, LUMORA_OK);
    std::vector<uint8_t> in(W * H * 4, 0x40), out(W * H * 4);
    nuvik::RootRenderChain& chain = *engine.core().filterManager()->chain();
    const struct {
        const char* what;
        std::vector<EffectParam> params;
        bool suiteLinked, tableLinked, tableInSuite;
    } steps[] = {
        {"table alone", {effect(LUMORA_EFFECT_LUT, 0.8f, kWarm)}, false, true, false},
        {"suite joins", suite(0.5f), true, false, true},
        {"suite goes", suite(0.0f), false, true, false},
        {"suite again, table goes", joined(suite(0.5f), {effect(LUMORA_EFFECT_LUT, 0.0f)}), true, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        engine.run(out.data(), in.data(), info, step.params);
        EXPECT_EQ(chain.findNode("suite") != nullptr, step.suiteLinked);
        EXPECT_EQ(chain.findNode("lookupLut") != nullptr, step.tableLinked);
        EXPECT_EQ(chain.suite()->renderer().followingTable() == chain.lookupLut(), step.tableInSuite);
        // A table in use keeps its image, linked or not.
        EXPECT_EQ(chain.lookupLut()->hasLut(), step.tableLinked || step.tableInSuite);
    }
}

TEST(TableInSuiteTest, OnePassMakesTheFrameOfTheSuiteThenTheTable) {
    for (const beauty_test::FacePhoto* photo : threePhotos()) {
        SCOPED_TRACE(photo->name);
        PhotoEngine engine(*photo);
        LUMORA_SKIP_WITHOUT_OPENGL(engine.result() == LUMORA_ERROR_NO_RENDERER);
        ASSERT_EQ(engine.result(), LUMORA_OK);
        const Image& input = photo->image;
        // A gentle table and a steep one, which would turn a level's
        // difference before it into two.
        for (const char* table : {kWarm, kVivid}) {
            SCOPED_TRACE(table);
            const Image both = engine.run(input, joined(suite(0.8f), {effect(LUMORA_EFFECT_LUT, 0.9f, table)}));
            // The two passes one after another: the suite alone, then the
            // table alone on the suite's frame.
            const Image suiteAlone = engine.run(input, {effect(LUMORA_EFFECT_LUT, 0.0f)});
            const Image reference =
                engine.run(suiteAlone, joined(suite(0.0f), {effect(LUMORA_EFFECT_LUT, 0.9f, table)}));
            EXPECT_LE(lumora_test::largestDifference(both.bgra, reference.bgra), 1);
            // The table did recolour the frame.
            EXPECT_GT(lumora_test::largestDifference(both.bgra, suiteAlone.bgra), 8);
            engine.run(input, suite(0.8f));
        }
    }
}

TEST(TableInSuiteTest, StrengthAndImageFollowEveryFrameAndThePassReturnsWithoutTheSuite) {
    const beauty_test::FacePhoto& photo = beauty_test::facePhotos().front();
    PhotoEngine engine(photo);
    LUMORA_SKIP_WITHOUT_OPENGL(engine.result() == LUMORA_ERROR_NO_RENDERER);
    ASSERT_EQ(engine.result(), LUMORA_OK);
    const Image& input = photo.image;
    const Image suiteAlone = engine.run(input, suite(0.6f));
    // The tables' own passes, on the suite's frame and on the input.
    const auto tableAlone = [&](const Image& frame, const char* table, float strength) {
        return engine.run(frame, joined(suite(0.0f), {effect(LUMORA_EFFECT_LUT, strength, table)}));
    };
    const Image warmOverSuite = tableAlone(suiteAlone, kWarm, 0.7f);
    const Image coolOverSuite = tableAlone(suiteAlone, kCool, 0.7f);
    const Image weakCoolOverSuite = tableAlone(suiteAlone, kCool, 0.3f);
    const Image coolOverInput = tableAlone(input, kCool, 0.7f);
    // In order; the second and third change only the table, which relinks nothing.
    const struct {
        const char* what;
        std::vector<EffectParam> params;
        const Image& expected;
    } steps[] = {
        {"suite with warm at 0.7", joined(suite(0.6f), {effect(LUMORA_EFFECT_LUT, 0.7f, kWarm)}), warmOverSuite},
        {"cool in its place", {effect(LUMORA_EFFECT_LUT, 0.7f, kCool)}, coolOverSuite},
        {"cool at 0.3", {effect(LUMORA_EFFECT_LUT, 0.3f)}, weakCoolOverSuite},
        {"back at 0.7, suite off", joined(suite(0.0f), {effect(LUMORA_EFFECT_LUT, 0.7f)}), coolOverInput},
        {"suite on again", suite(0.6f), coolOverSuite},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const Image out = engine.run(input, step.params);
        EXPECT_LE(lumora_test::largestDifference(out.bgra, step.expected.bgra), 1);
    }
}

}  // namespace
