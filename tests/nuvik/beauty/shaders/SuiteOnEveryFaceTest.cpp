// The smoothing suite on every face of the test photographs, with the skin
// colour the engine measures on each face and regions from each face's
// landmarks: skin is found on every face whatever its light and tone, the
// tone lifts every face alike and nothing else, soft faces keep their
// features and hair stays hair. Prints each face's figures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "nuvik/detector/src/LandmarkIndex.h"
#include "tests/nuvik/beauty/FacePhotos.h"

namespace beauty_test {
namespace {

std::vector<float> skinUniform(const FacePhoto& photo) {
    nuvik::SkinReference reference;
    reference.update(photo.skin());
    const auto values = reference.uniform(photo.image.width, photo.image.height);
    return {values.begin(), values.end()};
}

// The suite's three arrays of the skin uniform: the skin's judgement, the
// noses and tone's sides.
std::vector<ArrayUniform> skinArrays(const std::vector<float>& skin) {
    const auto nose = skin.begin() + nuvik::kSkinColorRows * 4, sides = nose + nuvik::kSkinNoseRows * 4;
    return {{"u_skinColor", {skin.begin(), nose}}, {"u_skinNose", {nose, sides}}, {"u_skinSides", {sides, skin.end()}}};
}

double meanGreen(const Image& image, const Region& region) {
    double sum = 0;
    for (const auto& [x, y] : region.pixels) sum += image.at(x, y)[1];
    return region.pixels.empty() ? 0 : sum / double(region.pixels.size());
}

// With a table that makes every colour white at full tone, how far each
// pixel went toward white is the suite's skin likelihood there.
double meanSkin(const Image& before, const Image& after, const Region& region) {
    double sum = 0;
    int n = 0;
    for (const auto& [x, y] : region.pixels) {
        const int g = before.at(x, y)[1];
        if (g < 235) {
            sum += double(after.at(x, y)[1] - g) / (255 - g);
            ++n;
        }
    }
    return n ? sum / n : 0;
}

// Inside the jaw's contour, closed over the forehead by the brows' outer ends.
Region lowerFace(const Image& image, const PhotoFace& face) {
    namespace lm = detector::lm;
    std::vector<std::array<float, 2>> outline;
    for (int i = lm::CONTOUR; i <= lm::CONTOUR_B_END; ++i) {
        outline.push_back({face.set95->points[i][0], face.set95->points[i][1]});
    }
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& p : outline) {
        x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
    }
    Region region{"lower face", {}};
    for (int y = std::max(1, int(y0)); y <= std::min(image.height - 2, int(y1)); ++y) {
        for (int x = std::max(1, int(x0)); x <= std::min(image.width - 2, int(x1)); ++x) {
            bool inside = false;
            for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                const auto &a = outline[i], &b = outline[j];
                if ((a[1] > y + 0.5f) != (b[1] > y + 0.5f) &&
                    x + 0.5f < a[0] + (y + 0.5f - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) {
                    inside = !inside;
                }
            }
            if (inside) region.pixels.push_back({x, y});
        }
    }
    return region;
}

// How blocky a change is: the mean step of the green difference across the
// borders of the 8-pixel blocks that compressed photographs are coded in,
// against the mean step between neighbours inside them (1 where the change
// knows nothing of the blocks).
double blockiness(const Image& before, const Image& after, const Region& region) {
    const auto change = [&](int x, int y) { return double(after.at(x, y)[1]) - double(before.at(x, y)[1]); };
    double across = 0, inside = 0;
    int acrossCount = 0, insideCount = 0;
    for (const auto& [x, y] : region.pixels) {
        for (const auto& [dx, dy] : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}}) {
            const double step = std::fabs(change(x + dx, y + dy) - change(x, y));
            if (((dx ? x : y) + 1) % 8 == 0) {
                across += step, ++acrossCount;
            } else {
                inside += step, ++insideCount;
            }
        }
    }
    return acrossCount && inside > 0 ? (across / acrossCount) / (inside / insideCount) : 1.0;
}

// Where a change has holes with hard edges: the pixels of the region whose
// green difference differs from its right or lower neighbour's by more than
// step levels where the photograph itself is even (green within 2 levels).
int hardSteps(const Image& before, const Image& after, const Region& region, int step) {
    const auto green = [&](const Image& image, int x, int y) { return int(image.at(x, y)[1]); };
    int count = 0;
    for (const auto& [x, y] : region.pixels) {
        bool hard = false;
        for (const auto& [dx, dy] : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}}) {
            const int was = green(before, x + dx, y + dy) - green(before, x, y);
            hard |= std::abs(was) <= 2 && std::abs(green(after, x + dx, y + dy) - green(after, x, y) - was) > step;
        }
        count += hard;
    }
    return count;
}

// Blond strands hanging over a turned face's far cheek, inside the tracker's
// contour: they match the span of the faces' skin in hue, redness and level.
struct Strands {
    const char* photo;
    size_t face;
    int side;
};
constexpr Strands kStrands[] = {{"sample4", 1, 1}};

Region strandsOf(const FacePhoto& photo, size_t face) {
    for (const Strands& s : kStrands) {
        if (photo.name == s.photo && face == s.face) {
            return towardContour(photo.image, photo.faces[face], s.side, 0.9f, 0.12f);
        }
    }
    return {};
}

class SuiteOnEveryFaceTest : public ShaderPassTest {
protected:
    void SetUp() override {
        ShaderPassTest::SetUp();
        if (IsSkipped()) return;
        table_ = loadTable("FilterResource/facecolor/baixi_lf.png");
    }

    Image retouch(const FacePhoto& photo, std::array<float, 4> strengths, bgfx::TextureHandle table) {
        return retouch(photo, strengths, table, skinUniform(photo));
    }
    Image retouch(const FacePhoto& photo, std::array<float, 4> strengths, bgfx::TextureHandle table,
                  const std::vector<float>& skin) {
        return runPass("vs_simple_smooth_suite", "fs_simple_smooth_suite", photo.image,
                       {{"u_adjustParams", strengths}, {"u_size", {480, 480, 0, 0}}}, {{"s_texColor1", 1, table}},
                       skinArrays(skin));
    }

    bgfx::TextureHandle table_ = BGFX_INVALID_HANDLE;
};

// The rules on "most faces" are medians over the group photographs' faces; with
// the bundled face alone (the folder absent) only the rules on every face hold.
bool groupPhotosPresent() {
    return facePhotos().size() > 1;
}

// The variant for the number of faces on the photo ("_f1", "_f2" or "_f4",
// the lanes holding faces rounded up) draws what the plain shader draws with
// all four lanes, for every combination that judges skin (within a level on
// a rare byte, as the programs round).
TEST_F(SuiteOnEveryFaceTest, EachFaceCountsVariantDrawsWhatThePlainShaderDraws) {
    for (const FacePhoto& photo : facePhotos()) {
        const std::vector<float> skin = skinUniform(photo);
        int lanes = 0;
        for (int k = 0; k < 4; ++k) {
            if (skin[8 + k] > 0.0f) lanes = k + 1;
        }
        ASSERT_GT(lanes, 0) << photo.name;
        const std::string suffix = "_f" + std::to_string(lanes == 3 ? 4 : lanes);
        for (const char* digits : {"100", "010", "110", "011", "111"}) {
            const std::string variant = std::string("fs_simple_smooth_suite_") + digits + suffix;
            SCOPED_TRACE(photo.name + " " + variant);
            const std::array<float, 4> strengths = {digits[0] == '1' ? 0.8f : 0.0f, digits[1] == '1' ? 0.6f : 0.0f,
                                                    digits[2] == '1' ? 0.7f : 0.0f, 0.0f};
            const Image drawn = runPass("vs_simple_smooth_suite", variant.c_str(), photo.image,
                                        {{"u_adjustParams", strengths}, {"u_size", {480, 480, 0, 0}}},
                                        {{"s_texColor1", 1, table_}}, skinArrays(skin));
            const Difference difference = differenceOf(drawn.bgra, retouch(photo, strengths, table_, skin).bgra);
            EXPECT_LE(difference.largest, 1);
            EXPECT_LE(difference.bytes, drawn.bgra.size() / 10000);
        }
    }
}

// Every face gets skin on both cheeks, a face lit warm from one side and
// blue from the other or painted included, while its lips, brows, eyes and
// hair and the background stay out. Whether tone acts alone or beside a
// barely active smoothing (which leaves the pixels), skin is judged alike.
TEST_F(SuiteOnEveryFaceTest, SkinIsFoundOnEveryFace) {
    const bgfx::TextureHandle white = makeTable([](float, float, float) { return std::array<float, 3>{1, 1, 1}; });
    for (const float smoothing : {0.0f, 1e-4f}) {
        for (const FacePhoto& photo : facePhotos()) {
            const Image out = retouch(photo, {smoothing, 1, 0, 0}, white);
            if (const char* views = std::getenv("LUMORA_FACE_VIEWS")) {
                writeFaceViews(views, smoothing > 0 ? "skin-around" : "skin", photo, out);
            }
            for (const PhotoFace& face : photo.faces) {
                SCOPED_TRACE(face.name + (smoothing > 0 ? " with the taps" : " alone"));
                std::string line = face.name + (smoothing > 0 ? " skin with the taps:" : " skin:");
                const auto report = [&](const Region& region) {
                    const double skin = meanSkin(photo.image, out, region);
                    char figure[32];
                    std::snprintf(figure, sizeof figure, " %s %.2f", region.name.c_str(), skin);
                    line += figure;
                    return skin;
                };
                EXPECT_GE(report(face.cheeks[0]), 0.6);
                EXPECT_GE(report(face.cheeks[1]), 0.6);
                for (const Region* region : {&face.lips, &face.brows[0], &face.brows[1], &face.eyes[0], &face.eyes[1],
                                             &face.hair}) {
                    EXPECT_LE(report(*region), 0.2) << region->name;
                }
                std::printf("%s\n", line.c_str());
            }
            for (const Region& region : photo.background) {
                EXPECT_LE(meanSkin(photo.image, out, region), 0.2) << photo.name << " " << region.name;
            }
        }
    }
}

// Each face's cheeks are lifted alike (by its better lit cheek), and what is
// not skin (hair, lips, the background) stays; the lift follows the skin,
// not the 8-pixel blocks of the photograph's compressed chroma (the step of
// the change across the blocks' borders at most 1.9 times the step inside
// them, on the face within its contour) and has no holes with hard edges
// (where the photograph is even, at most 0.2 % of the face's pixels see the
// lift jump by more than 6 levels from a neighbour's), and so does what lies
// beside the face, where hair hangs on most faces, and strands of hair over
// a turned face's far cheek, inside the tracker's contour.
TEST_F(SuiteOnEveryFaceTest, ToneLiftsEveryFaceAlikeAndNothingElse) {
    for (const FacePhoto& photo : facePhotos()) {
        const Image out = retouch(photo, {0, 1, 0, 0}, table_);
        if (const char* views = std::getenv("LUMORA_FACE_VIEWS")) {
            writeFaceViews(views, "tone-1.0", photo, out);
            writeFaceViews(views, "tone-0.5", photo, retouch(photo, {0, 0.5f, 0, 0}, table_));
            Image regions = photo.image;
            for (const PhotoFace& face : photo.faces) {
                for (const Region& beside : face.besideFace) paint(regions, beside, 0, 255, 0);
            }
            for (size_t k = 0; k < photo.faces.size(); ++k) paint(regions, strandsOf(photo, k), 0, 0, 255);
            writeFaceViews(views, "tone-regions", photo, regions);
        }
        const auto lift = [&](const Region& region) { return meanGreen(out, region) - meanGreen(photo.image, region); };
        std::vector<double> lifts;
        double hairLift = 0, lipsLift = 0, besideLift = 0, backgroundLift = 0, blocks = 0;
        double strandsLift = 0;
        for (size_t k = 0; k < photo.faces.size(); ++k) {
            const Region strands = strandsOf(photo, k);
            if (!strands.pixels.empty()) strandsLift = std::max(strandsLift, lift(strands));
        }
        for (const PhotoFace& face : photo.faces) {
            lifts.push_back(std::max(lift(face.cheeks[0]), lift(face.cheeks[1])));
            hairLift = std::max(hairLift, lift(face.hair));
            lipsLift = std::max(lipsLift, lift(face.lips));
            const auto& beside = face.besideFace;
            const Region within = lowerFace(photo.image, face);
            const double faceBlocks = blockiness(photo.image, out, within);
            const double holes = double(hardSteps(photo.image, out, within, 6)) / double(within.pixels.size());
            std::printf("%-16s beside the face %.1f %.1f levels, blockiness %.2f, hard steps %.2f %%\n",
                        face.name.c_str(), lift(beside[0]), lift(beside[1]), faceBlocks, 100 * holes);
            EXPECT_LE(holes, 0.002) << face.name;
            besideLift = std::max({besideLift, lift(beside[0]), lift(beside[1])});
            EXPECT_LE(faceBlocks, 1.9) << face.name;
            blocks = std::max(blocks, faceBlocks);
        }
        for (const Region& region : photo.background) {
            backgroundLift = std::max(backgroundLift, lift(region));
        }
        const auto [low, high] = std::minmax_element(lifts.begin(), lifts.end());
        std::printf("%-10s cheek lift %.1f..%.1f levels, hair at most %.1f, lips %.1f, background %.1f, beside the "
                    "face %.1f, strands over a cheek %.1f, blockiness at most %.2f\n",
                    photo.name.c_str(), *low, *high, hairLift, lipsLift, backgroundLift, besideLift, strandsLift,
                    blocks);
        EXPECT_GE(*low, 0.7 * *high) << photo.name;
        for (const double other : {hairLift, lipsLift, backgroundLift, besideLift, strandsLift}) {
            EXPECT_LE(other, 0.25 * *low) << photo.name;
        }
    }
}

// Smoothing takes the cheeks' fine texture while the eyes, the lips' outline
// and the hair beside the face keep theirs, and so does the nose. Held on
// every face: the eyes keep 95 % of their gradient, the lips' outline 90 %
// at 0.5 and 85 % at 1.0, the nose 90 % and 85 %, the hair 95 % of its fine
// texture, the cheek's skin at most 85 % of its texture at 0.5 and no cheek
// gains texture (a hundredth more on its skin shows none); over the faces
// the median cheek keeps at most 75 % of its texture at 0.5 (85 % at 1.0)
// and the median nose 90 % (85 %). Paint beside the cheek's skin keeps at
// least 80 % of its own texture.
TEST_F(SuiteOnEveryFaceTest, SoftFacesKeepTheirFeaturesAndHairStays) {
    // A cheek's skin whose texture grows by less than this shows no gain.
    constexpr double kNoGain = 1.01;
    // Paint beside the cheek's skin keeps its edges.
    constexpr double kPaintKept = 0.8;
    const struct {
        float smoothing;
        const char* views;
        double lips;  // on every face
        double textureMedian;
        double noseMedian;
        double texture;  // on every face
        double nose;
    } cases[] = {{0.5f, "smooth-0.5", 0.9, 0.75, 0.9, 0.85, 0.9},
                 {1.0f, "smooth-1.0", 0.85, 0.85, 0.85, kNoGain, 0.85}};
    for (const auto& c : cases) {
        std::vector<double> textures, noses;
        for (const FacePhoto& photo : facePhotos()) {
            const Image out = retouch(photo, {c.smoothing, 0, 0, 0}, table_);
            if (const char* views = std::getenv("LUMORA_FACE_VIEWS")) {
                writeFaceViews(views, c.views, photo, out);
            }
            for (const PhotoFace& face : photo.faces) {
                SCOPED_TRACE(face.name + " at " + c.views);
                const auto kept = [&](const Region& r) { return gradient(out, r) / gradient(photo.image, r); };
                // On the cheeks' skin (a far cheek hidden behind the nose
                // is left out).
                double texture = 0;
                int cheeks = 0;
                for (const Region& cheek : face.cheekSkin) {
                    if (cheek.pixels.empty()) continue;
                    texture += fineTexture(out, cheek) / fineTexture(photo.image, cheek);
                    ++cheeks;
                }
                ASSERT_GT(cheeks, 0);
                texture /= cheeks;
                // Paint left out of the cheeks' skin (make-up, a stone worn
                // on the cheek): how much of the discs' texture it held, and
                // how much of its own it keeps (its edges stay).
                double paintSum = 0, skinSum = 0, paintKept = 0;
                size_t painted = 0;
                for (int k = 0; k < 2; ++k) {
                    const Region& paint = face.cheekPaint[k];
                    const double n = double(paint.pixels.size());
                    paintSum += fineTexture(photo.image, paint) * n;
                    paintKept += fineTexture(out, paint) * n;
                    skinSum += fineTexture(photo.image, face.cheekSkin[k]) * double(face.cheekSkin[k].pixels.size());
                    painted += paint.pixels.size();
                }
                if (painted) {
                    std::printf("%-16s paint left out of the cheeks' skin: %zu px, %.0f %% of the discs' texture, "
                                "keeps %.3f of its own\n",
                                face.name.c_str(), painted, 100 * paintSum / (paintSum + skinSum), paintKept / paintSum);
                    EXPECT_GE(paintKept / paintSum, kPaintKept);
                }
                textures.push_back(texture);
                noses.push_back(kept(face.nose));
                const double hair = fineTexture(out, face.hair) / fineTexture(photo.image, face.hair);
                std::printf("%-16s smoothing %.1f: cheek texture %.3f nose %.3f lips %.2f eyes %.2f %.2f hair %.2f\n",
                            face.name.c_str(), c.smoothing, texture, noses.back(), kept(face.lipsOutline),
                            kept(face.eyeBoxes[0]), kept(face.eyeBoxes[1]), hair);
                EXPECT_GE(kept(face.lipsOutline), c.lips);
                EXPECT_GE(noses.back(), c.nose);
                EXPECT_GE(kept(face.eyeBoxes[0]), 0.95);
                EXPECT_GE(kept(face.eyeBoxes[1]), 0.95);
                EXPECT_GE(hair, 0.95);
                // No cheek gains texture: the cheeks' discs lose some, the
                // skin clear of the nose and lips gains none that shows.
                double disc = 0;
                for (const Region& cheek : face.cheeks) {
                    disc += 0.5 * fineTexture(out, cheek) / fineTexture(photo.image, cheek);
                }
                EXPECT_LT(disc, 1.0);
                EXPECT_LE(texture, c.texture);
            }
        }
        std::printf("smoothing %.1f: median cheek texture %.3f, nose %.3f\n", c.smoothing, median(textures),
                    median(noses));
        if (groupPhotosPresent()) {
            EXPECT_LE(median(textures), c.textureMedian);
            EXPECT_GE(median(noses), c.noseMedian);
        }
    }
}

// Tracker noise of half a pixel on every landmark, fresh on every frame of a
// short video of a still photograph, with the skin followed over frames as
// the engine follows it: the outline, the features and the skin's colour
// move by little, so the picture does not swim (at most a thousandth of its
// values change by more than 3 levels from frame to frame at full
// smoothing and tone). Prints the largest single change.
TEST_F(SuiteOnEveryFaceTest, LandmarkNoiseMovesTheSkinSmoothly) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (const FacePhoto& photo : facePhotos()) {
        nuvik::SkinReference reference;
        std::vector<std::array<detector::PointPair, 95>> jittered(photo.faces.size());
        Image last;
        int largest = 0;
        size_t visible = 0;
        for (int frame = 0; frame < 6; ++frame) {
            std::vector<nuvik::SkinFace> faces = photo.skinFaces();
            for (size_t k = 0; k < faces.size(); ++k) {
                for (int i = 0; i < 95; ++i) {
                    jittered[k][size_t(i)][0] = faces[k].points[i][0] + noise(random);
                    jittered[k][size_t(i)][1] = faces[k].points[i][1] + noise(random);
                }
                faces[k].points = jittered[k].data();
            }
            std::vector<nuvik::SkinPatch> skin;
            nuvik::measureSkin(photo.image.bgra.data(), photo.image.width, photo.image.height,
                               photo.image.width * 4u, 2, faces, skin);
            reference.update(skin);
            const auto uniform = reference.uniform(photo.image.width, photo.image.height);
            const Image out = retouch(photo, {1, 1, 0, 0}, table_, {uniform.begin(), uniform.end()});
            if (frame >= 2) {
                for (size_t i = 0; i < out.bgra.size(); ++i) {
                    const int step = std::abs(int(out.bgra[i]) - int(last.bgra[i]));
                    largest = std::max(largest, step);
                    visible += step > 3;
                }
            }
            last = out;
        }
        std::printf("%-10s half a pixel of landmark noise: largest change between frames %d levels, %zu values "
                    "above 3 levels in 4 frames\n",
                    photo.name.c_str(), largest, visible);
        EXPECT_LE(double(visible) / 4, 0.001 * double(photo.image.bgra.size())) << photo.name;
    }
}

}  // namespace
}  // namespace beauty_test
