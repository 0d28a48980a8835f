// The smoothing suite on the bundled photograph (a 512x512 portrait), with
// regions from its landmarks: the cheek loses its fine texture, the eyes and
// the lips keep their edges, the flag, the suit and the wall do not change. Writes the before and after images into the
// build tree ("suite-*.png") so a person can judge the look.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <cstdlib>

#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/support/HostFaces.h"

namespace beauty_test {
namespace {

struct Box {
    const char* name;
    int x0, y0, x1, y1;  // pixels of the photograph, end exclusive
    std::vector<std::array<float, 2>> outline = {};  // when given, only the pixels inside it count

    // Even-odd test of the pixel's centre against the outline.
    bool holds(int x, int y) const {
        bool inside = outline.empty();
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            const auto& a = outline[i];
            const auto& b = outline[j];
            const float px = x + 0.5f, py = y + 0.5f;
            if ((a[1] > py) != (b[1] > py) && px < a[0] + (py - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) {
                inside = !inside;
            }
        }
        return inside;
    }
};

// The box around landmarks first..last of the photograph's 95-point set,
// widened by margin pixels.
Box landmarkBox(const char* name, const detector::FaceShapePoint& set, int first, int last, int margin) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = first; i <= last; ++i) {
        x0 = std::min(x0, set.points[i][0]);
        y0 = std::min(y0, set.points[i][1]);
        x1 = std::max(x1, set.points[i][0]);
        y1 = std::max(y1, set.points[i][1]);
    }
    return {name, int(x0) - margin, int(y0) - margin, int(x1) + margin + 1, int(y1) + margin + 1};
}

// The lips inside their outer edge: corner A, the upper edge to corner B,
// the lower edge back.
Box lipsRegion(const detector::FaceShapePoint& set) {
    namespace lm = detector::lm;
    Box lips = landmarkBox("lips", set, lm::MOUTH_CORNER_A, lm::UPPER_LIP_INNER + 2, 1);
    const auto add = [&](int i) { lips.outline.push_back({set.points[i][0], set.points[i][1]}); };
    add(lm::MOUTH_CORNER_A);
    for (int i = lm::UPPER_LIP_OUTER; i < lm::UPPER_LIP_OUTER + lm::EDGE_COUNT; ++i) {
        add(i);
    }
    add(lm::MOUTH_CORNER_B);
    for (int i = lm::LOWER_LIP_OUTER + lm::EDGE_COUNT - 1; i >= lm::LOWER_LIP_OUTER; --i) {
        add(i);
    }
    return lips;
}

// Regions of the photograph from its landmarks: the eye rings with their lash
// lines, the lips, and a cheek patch below eye A (between its corners, from
// below the lower lid to the nose's lower edge).
struct FaceRegions {
    Box eyes[2];
    Box lips;
    Box cheek;
};

FaceRegions faceRegions() {
    const auto shape = detector::buildFaceShape(lumora_test::astronautFace(), detector::SHAPE_FLAG_95, 3.0f);
    const detector::FaceShapePoint& set = *shape->find(detector::SHAPE_95);
    namespace lm = detector::lm;
    const Box eyeA = landmarkBox("eye A", set, lm::EYE_A, lm::EYE_A + lm::EYE_RING_SIZE - 1, 2);
    const int cheekTop = eyeA.y1 + 3;
    const int cheekBottom = int(set.points[lm::NOSE_LOWER][1]);
    return {{eyeA, landmarkBox("eye B", set, lm::EYE_B, lm::EYE_B + lm::EYE_RING_SIZE - 1, 2)},
            lipsRegion(set),
            {"cheek below eye A", eyeA.x0 + 2, cheekTop, eyeA.x1 - 2, cheekBottom}};
}

const Box kNonSkin[] = {
    {"flag", 0, 0, 80, 240}, {"suit", 60, 290, 140, 420}, {"wall", 320, 20, 380, 120}, {"patch", 140, 350, 200, 410}};

double luma(const Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return 0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0];
}

// Mean absolute deviation of luma from its 5x5 box mean: the fine texture
// (pores, freckles, noise) of a region.
double fineTexture(const Image& image, const Box& box) {
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            double mean = 0;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    mean += luma(image, x + dx, y + dy);
                }
            }
            sum += std::abs(luma(image, x, y) - mean / 25);
        }
    }
    return sum / ((box.x1 - box.x0) * (box.y1 - box.y0));
}

// Mean absolute horizontal plus vertical step of luma.
double gradient(const Image& image, const Box& box) {
    double sum = 0;
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            if (box.holds(x, y)) {
                sum += std::abs(luma(image, x + 1, y) - luma(image, x, y)) +
                       std::abs(luma(image, x, y + 1) - luma(image, x, y));
                ++n;
            }
        }
    }
    return sum / n;
}

// Share of the region's pixels with a channel changed by more than 3 levels.
double changedShare(const Image& a, const Image& b, const Box& box) {
    int changed = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            for (int c = 0; c < 4; ++c) {
                if (std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])) > 3) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return double(changed) / ((box.x1 - box.x0) * (box.y1 - box.y0));
}

double meanGreen(const Image& image, const Box& box) {
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            sum += image.at(x, y)[1];
        }
    }
    return sum / ((box.x1 - box.x0) * (box.y1 - box.y0));
}

class SmoothSuitePhotoTest : public ShaderPassTest {
protected:
    void SetUp() override {
        ShaderPassTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        photo_ = readImage(resourcePath("samples/astronaut.png"));
        ASSERT_EQ(photo_.width, 512);
        table_ = loadTable("FilterResource/facecolor/baixi_lf.png");
        EXPECT_TRUE(writeImage(buildTreePath("suite-before.png"), photo_));
    }

    Image retouch(std::array<float, 4> strengths, const char* imageName) {
        Image out = runPass("vs_simple_smooth_suite", "fs_simple_smooth_suite", photo_,
                            {{"u_adjustParams", strengths}, {"u_size", {480, 480, 0, 0}}},
                            {{"s_texColor1", 1, table_}});
        EXPECT_TRUE(writeImage(buildTreePath(imageName), out));
        return out;
    }

    Image photo_;
    bgfx::TextureHandle table_ = BGFX_INVALID_HANDLE;
};

TEST_F(SmoothSuitePhotoTest, CheekLosesItsFineTextureWhileEyesLipsAndNonSkinStay) {
    const FaceRegions regions = faceRegions();
    const struct {
        float smoothing;
        const char* imageName;
        double texture;  // largest share of the cheek's fine texture that stays
        double edges;    // smallest share of the eyes' and the lips' gradient that stays
    } cases[] = {{0.5f, "suite-smooth-0.5.png", 0.70, 0.97}, {1.0f, "suite-smooth-1.0.png", 0.6, 0.93}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imageName);
        const Image out = retouch({c.smoothing, 0, 0, 0}, c.imageName);
        EXPECT_LE(fineTexture(out, regions.cheek), c.texture * fineTexture(photo_, regions.cheek));
        for (const Box& edges : {regions.eyes[0], regions.eyes[1], regions.lips}) {
            EXPECT_GE(gradient(out, edges), c.edges * gradient(photo_, edges)) << edges.name;
        }
        // Only the odd skin-coloured pixel (pinkish stripe borders) may move.
        for (const Box& region : kNonSkin) {
            EXPECT_LT(changedShare(out, photo_, region), 0.005) << region.name;
        }
    }
}

// Smoothing with toning and sharpening, as a retouch reads: the skin is
// lighter and smoother, the eyes at least as crisp as before; elsewhere only
// the sharpening acts, which leaves each region's level and sharpens it.
TEST_F(SmoothSuitePhotoTest, RetouchLightensSkinAndKeepsEyesCrisp) {
    const FaceRegions regions = faceRegions();
    const Image out = retouch({0.8f, 0.6f, 0.4f, 0}, "suite-retouch.png");
    EXPECT_GT(meanGreen(out, regions.cheek), meanGreen(photo_, regions.cheek) + 4);
    EXPECT_LT(fineTexture(out, regions.cheek), fineTexture(photo_, regions.cheek));
    for (const Box& eye : regions.eyes) {
        EXPECT_GT(gradient(out, eye), 0.95 * gradient(photo_, eye)) << eye.name;
    }
    for (const Box& region : kNonSkin) {
        EXPECT_NEAR(meanGreen(out, region), meanGreen(photo_, region), 1.0) << region.name;
        EXPECT_GE(gradient(out, region), gradient(photo_, region)) << region.name;
    }
}

}  // namespace
}  // namespace beauty_test
