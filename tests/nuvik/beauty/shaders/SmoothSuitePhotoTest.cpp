// The smoothing suite on the bundled photograph (a 512x512 portrait): the
// cheeks lose their fine blemishes, the eyes keep their detail, the flag, the
// suit and the wall do not change. Writes the before and after images into the
// build tree ("suite-*.png") so a person can judge the look.
#include <cmath>
#include <cstdlib>

#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"

namespace beauty_test {
namespace {

struct Box {
    const char* name;
    int x0, y0, x1, y1;  // pixels of the photograph, end exclusive
};

// Regions of the photograph, found from its landmark file (eye centres at
// about (204, 100) and (246, 103), mouth corners at y 139).
constexpr Box kCheeks[] = {{"left cheek", 188, 112, 208, 128}, {"right cheek", 238, 112, 258, 128}};
constexpr Box kEyes[] = {{"left eye", 194, 95, 216, 107}, {"right eye", 236, 97, 258, 109}};
constexpr Box kNonSkin[] = {
    {"flag", 0, 0, 80, 240}, {"suit", 60, 290, 140, 420}, {"wall", 320, 20, 380, 120}, {"patch", 140, 350, 200, 410}};

// Root mean square of the green channel minus its 3x3 mean: the fine texture
// (pores, freckles, noise) of a region.
double fineTexture(const Image& image, const Box& box) {
    double sum = 0;
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            double mean = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    mean += image.at(x + dx, y + dy)[1];
                }
            }
            const double detail = image.at(x, y)[1] - mean / 9;
            sum += detail * detail;
            ++n;
        }
    }
    return std::sqrt(sum / n);
}

// Mean absolute horizontal plus vertical step of the green channel.
double gradient(const Image& image, const Box& box) {
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            sum += std::abs(image.at(x + 1, y)[1] - image.at(x, y)[1]) + std::abs(image.at(x, y + 1)[1] - image.at(x, y)[1]);
        }
    }
    return sum / ((box.x1 - box.x0) * (box.y1 - box.y0));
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

TEST_F(SmoothSuitePhotoTest, CheeksLoseBlemishesWhileEyesAndNonSkinStay) {
    const struct {
        float smoothing;
        const char* imageName;
        double texture;   // largest share of the cheeks' fine texture that stays
        double eyeDetail; // smallest share of the eyes' gradient that stays
    } cases[] = {{0.5f, "suite-smooth-0.5.png", 0.9, 0.9}, {1.0f, "suite-smooth-1.0.png", 0.85, 0.85}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imageName);
        const Image out = retouch({c.smoothing, 0, 0, 0}, c.imageName);
        for (const Box& cheek : kCheeks) {
            EXPECT_LT(fineTexture(out, cheek), c.texture * fineTexture(photo_, cheek)) << cheek.name;
        }
        for (const Box& eye : kEyes) {
            EXPECT_GT(gradient(out, eye), c.eyeDetail * gradient(photo_, eye)) << eye.name;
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
    const Image out = retouch({0.8f, 0.6f, 0.4f, 0}, "suite-retouch.png");
    for (const Box& cheek : kCheeks) {
        EXPECT_GT(meanGreen(out, cheek), meanGreen(photo_, cheek) + 4) << cheek.name;
        EXPECT_LT(fineTexture(out, cheek), fineTexture(photo_, cheek)) << cheek.name;
    }
    for (const Box& eye : kEyes) {
        EXPECT_GT(gradient(out, eye), 0.95 * gradient(photo_, eye)) << eye.name;
    }
    for (const Box& region : kNonSkin) {
        EXPECT_NEAR(meanGreen(out, region), meanGreen(photo_, region), 1.0) << region.name;
        EXPECT_GE(gradient(out, region), gradient(photo_, region)) << region.name;
    }
}

}  // namespace
}  // namespace beauty_test
