// Without sharpening and a following table the suite draws only within reach
// of the known faces over a raw copy of the frame: on the bundled photo and
// on the group photos, with each face's measured skin, every combination of
// smoothing and tone gives exactly the frame the pass makes drawn whole (an
// input the target cannot copy raw, R,G,B,A, is drawn whole).
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer.h"
#include "tests/nuvik/beauty/BeautyRenderTest.h"
#include "tests/nuvik/beauty/FacePhotos.h"

namespace beauty_test {
namespace {

using SuiteNearFacesTest = BeautyRenderTest;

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
            const Image& image = photo.image;
            const std::vector<uint8_t> near = renderThrough(suite, image.bgra, image.width, image.height);
            const std::vector<uint8_t> whole =
                renderThrough(suite, image.bgra, image.width, image.height, bgfx::TextureFormat::RGBA8);
            EXPECT_EQ(near, whole);
            EXPECT_NE(near, photo.image.bgra) << "the faces were retouched";
            suite.release();
        }
    }
}

}  // namespace
}  // namespace beauty_test
