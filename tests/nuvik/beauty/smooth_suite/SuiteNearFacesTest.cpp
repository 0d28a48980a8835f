// Without sharpening and a following table the suite draws only within reach
// of the known faces over a raw copy of the frame: on the bundled photo and
// on the group photos, with each face's measured skin, every combination of
// smoothing and tone gives exactly the frame the pass makes drawn whole (an
// input the target cannot copy raw, R,G,B,A, is drawn whole).
#include <utility>

#include "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "tests/nuvik/beauty/BeautyRenderTest.h"
#include "tests/nuvik/beauty/FacePhotos.h"

namespace beauty_test {
namespace {

class SuiteNearFacesTest : public BeautyRenderTest {
protected:
    // The photo through the suite, from an input of the given format.
    std::vector<uint8_t> draw(nuvik::SmoothSuiteRenderer& suite, const Image& photo, bgfx::TextureFormat::Enum format) {
        auto& pool = fusion::FrameBufferPool::getInstance();
        std::vector<uint8_t> pixels = photo.bgra;
        if (format == bgfx::TextureFormat::RGBA8) {
            for (size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
        }
        fusion::FrameBuffer* input =
            pool.acquire(photo.width, photo.height, fusion::TextureOptions{format, 0, 1, 1}, false);
        fusion::FrameBuffer* output = pool.acquire(photo.width, photo.height, bgfx::TextureFormat::BGRA8);
        fusion_test::uploadPixels(*input, pixels);
        suite.setInput(input);
        suite.setOutput(output);
        suite.render();
        fusion::FrameBuffer* result = suite.getOutput();
        std::vector<uint8_t> out = fusion_test::readPixels(*result);
        suite.setOutput(nullptr);
        result->release();
        input->release();
        return out;
    }
};

TEST_F(SuiteNearFacesTest, DrawnNearTheFacesItMakesTheWholeFrame) {
    const struct {
        const char* what;
        float smoothing, tone;
    } cases[] = {{"tone", 0.0f, 0.8f}, {"smoothing", 0.9f, 0.0f}, {"both", 0.7f, 0.5f}};
    for (const FacePhoto& photo : facePhotos()) {
        nuvik::SkinReference skin;
        skin.update(photo.skin());
        for (const auto& c : cases) {
            SCOPED_TRACE(photo.name + ", " + c.what);
            nuvik::SmoothSuiteRenderer suite(nullptr, "suite_smooth");
            ASSERT_TRUE(suite.init());
            suite.setSize(photo.image.width, photo.image.height);
            suite.setSkin(skin.uniform(photo.image.width, photo.image.height));
            suite.setParam1(c.smoothing);
            suite.setParam2(c.tone);
            const std::vector<uint8_t> near = draw(suite, photo.image, bgfx::TextureFormat::BGRA8);
            const std::vector<uint8_t> whole = draw(suite, photo.image, bgfx::TextureFormat::RGBA8);
            EXPECT_EQ(near, whole);
            EXPECT_NE(near, photo.image.bgra) << "the faces were retouched";
            suite.release();
        }
    }
}

}  // namespace
}  // namespace beauty_test
