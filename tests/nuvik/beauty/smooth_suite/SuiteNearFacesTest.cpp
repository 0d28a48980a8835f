// Smoothing and tone change only skin within reach of the known faces: the
// suite draws its full variant only over their reach, after a raw copy of
// the frame or, with sharpening (or a target the input cannot be copied to
// raw, R,G,B,A), after the variant of sharpening alone around it. On the
// bundled photo and on the group photos, with each face's measured skin,
// every combination gives the frame the plain shader draws whole (within a
// level on a rare byte, as the variants round).
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer.h"
#include "nuvik/fusion_engine/src/TextureRef.h"
#include "nuvik/fusion_engine/src/ViewIds.h"
#include "tests/nuvik/beauty/BeautyRenderTest.h"
#include "tests/nuvik/beauty/FacePhotos.h"

namespace beauty_test {
namespace {

using SuiteNearFacesTest = BeautyRenderTest;

TEST_F(SuiteNearFacesTest, DrawnNearTheFacesItMakesTheWholeFrame) {
    const struct {
        const char* what;
        float smoothing, tone, sharpening;
    } cases[] = {{"tone", 0.0f, 0.8f, 0.0f},  {"smoothing", 0.9f, 0.0f, 0.0f}, {"both", 0.7f, 0.5f, 0.0f},
                 {"sharpening", 0.0f, 0.0f, 0.6f}, {"tone, sharpening", 0.0f, 0.8f, 0.6f},
                 {"all three", 0.7f, 0.5f, 0.6f}};
    for (const FacePhoto& photo : facePhotos()) {
        nuvik::SkinReference skin;
        skin.update(photo.skin());
        const Image& image = photo.image;
        const auto uniform = skin.uniform(image.width, image.height);
        for (const auto& c : cases) {
            SCOPED_TRACE(photo.name + ", " + c.what);
            nuvik::SmoothSuiteRenderer suite(nullptr, "suite_smooth");
            ASSERT_TRUE(suite.init());
            suite.setSize(image.width, image.height);
            suite.setSkin(uniform);
            suite.setParam1(c.smoothing);
            suite.setParam2(c.tone);
            suite.setParam3(c.sharpening);
            // The plain shader over the whole frame with the same values.
            fusion::SimpleRenderer plain(nullptr, "suite_plain", "vs_simple_smooth_suite", "fs_simple_smooth_suite",
                                         fusion::kEffectsView);
            ASSERT_TRUE(plain.init());
            plain.setVec4("u_adjustParams", c.smoothing, c.tone, c.sharpening, 0.0f);
            plain.setVec4("u_size", float(image.width), float(image.height), 0.0f, 0.0f);
            plain.setFloatArray("u_skinColor", uniform.data(), uint16_t(nuvik::kSkinColorRows * 4));
            plain.setFloatArray("u_skinNose", uniform.data() + nuvik::kSkinColorRows * 4,
                                uint16_t(nuvik::kSkinNoseRows * 4));
            plain.setFloatArray("u_skinSides", uniform.data() + (nuvik::kSkinColorRows + nuvik::kSkinNoseRows) * 4,
                                uint16_t(nuvik::kSkinSideRows * 4));
            plain.setTexture("s_texColor1", fusion::TextureRef(suite.colorTable(), 0, 0), 1);
            plain.setVec4("u_lutParams", 0.0f, 0.0f, 0.0f, 0.0f);
            const std::vector<uint8_t> whole = renderThrough(plain, image.bgra, image.width, image.height);
            EXPECT_NE(whole, image.bgra) << "the faces were retouched";
            for (const auto format : {bgfx::TextureFormat::BGRA8, bgfx::TextureFormat::RGBA8}) {
                // The variants round a rare byte apart from the plain shader.
                const Difference difference =
                    differenceOf(renderThrough(suite, image.bgra, image.width, image.height, format), whole);
                EXPECT_LE(difference.largest, 1) << format;
                EXPECT_LE(difference.bytes, whole.size() / 10000) << format;
            }
            plain.release();
            suite.release();
        }
    }
}

}  // namespace
}  // namespace beauty_test
