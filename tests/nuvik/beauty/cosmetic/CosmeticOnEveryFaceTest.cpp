// The skin effects through the C interface on every face of the test
// photographs, all faces of a photograph handed over at once: the engine
// measures each face's skin on the frame, so the suite's tone lifts every
// face and deep smoothing smooths every face's cheeks, in any light. With
// LUMORA_FACE_VIEWS naming a folder (under /tmp), every face is written
// before and after each effect at 1.0 and 0.5 with x4 differences, at 3x.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumora_engine.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/beauty/src/cosmetic/EyeOpening.h"
#include "tests/nuvik/beauty/FacePhotos.h"
#include "tests/support/HostFaces.h"
#include "tests/support/EngineFixture.h"

namespace beauty_test {
namespace {

EffectParam cosmetic(uint32_t type, float value) { return lumora_test::effect(LUMORA_EFFECT_COSMETIC | type, value); }

using lumora_test::detectionSize;

// The cosmetic values by name, each with its type.
const struct {
    const char* name;
    uint32_t type;
} kCosmetics[] = {{"skin", 0}, {"wrinkles", 1}, {"eyes", 2}, {"dark-circles", 4}, {"teeth", 7}};

// The chain's values with one cosmetic value at value and the others off,
// the suite's smoothing and tone off too.
std::vector<EffectParam> onlyCosmetic(uint32_t type, float value) {
    std::vector<EffectParam> params = {lumora_test::effect(LUMORA_EFFECT_BASE | 1, 0.0f),
                                       lumora_test::effect(LUMORA_EFFECT_BASE | 2, 0.0f)};
    for (const auto& other : kCosmetics) params.push_back(cosmetic(other.type, other.type == type ? value : 0));
    return params;
}

// Pixels of a face's box where the difference after - before jumps by more
// than 6 levels to the right or lower neighbour: a step a person sees as an
// edge. The difference is averaged over 3x3 pixels per channel, so that the
// grain an effect changes pixel by pixel (smoothing, lifting thin lines)
// does not count, while a step of 18 levels or more does.
// Each edge pixel is painted red into marks when given.
int edgePixels(const Image& before, const Image& after, const FaceBox& box, Image* marks = nullptr) {
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w < 4 || h < 4) return 0;
    std::vector<float> mean(size_t(w) * h * 3, 0.0f);
    for (int y = 1; y + 1 < h; ++y) {
        for (int x = 1; x + 1 < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int px = box.left + x + dx, py = box.top + y + dy;
                        sum += int(after.at(px, py)[c]) - int(before.at(px, py)[c]);
                    }
                }
                mean[(size_t(y) * w + x) * 3 + c] = float(sum) / 9.0f;
            }
        }
    }
    int edges = 0;
    for (int y = 1; y + 2 < h; ++y) {
        for (int x = 1; x + 2 < w; ++x) {
            const float* d = &mean[(size_t(y) * w + x) * 3];
            bool edge = false;
            for (int c = 0; c < 3 && !edge; ++c) {
                edge = std::abs(d[c] - d[c + 3]) > 6 || std::abs(d[c] - d[c + size_t(w) * 3]) > 6;
            }
            edges += edge;
            if (edge && marks) std::copy_n(std::array<uint8_t, 4>{0, 0, 255, 255}.data(), 4, marks->at(box.left + x, box.top + y));
        }
    }
    return edges;
}

double meanGreen(const Image& image, const Region& region) {
    double sum = 0;
    for (const auto& [x, y] : region.pixels) sum += image.at(x, y)[1];
    return region.pixels.empty() ? 0 : sum / double(region.pixels.size());
}

double yellowness(const uint8_t* bgra) { return 0.5 * (bgra[2] + bgra[1]) - bgra[0]; }
double level(const uint8_t* bgra) { return 0.299 * bgra[2] + 0.587 * bgra[1] + 0.114 * bgra[0]; }

// The teeth that show between a face's inner lips (light pixels, not the
// red of lips, tongue or gums) and how much whiter after has them: luma up
// or yellowness down, whichever is more, on average.
struct TeethWhitening {
    int shown = 0;
    double gain = 0;
};
TeethWhitening teethWhitening(const Image& before, const Image& after, const PhotoFace& face) {
    TeethWhitening teeth;
    for (const auto& [x, y] : face.mouth.pixels) {
        const uint8_t *a = before.at(x, y), *b = after.at(x, y);
        if (level(a) < 110 || a[2] - a[1] > 40) continue;
        ++teeth.shown;
        teeth.gain += std::max(level(b) - level(a), yellowness(a) - yellowness(b));
    }
    if (teeth.shown > 0) teeth.gain /= teeth.shown;
    return teeth;
}
// Pixels that teeth whitening changed by more than 3 levels (summed over
// the channels) further than 2 pixels from every face's inner lips, and
// the changed pixels turned bluer than neutral.
std::array<int, 2> teethChangesAstray(const Image& before, const Image& after, const FacePhoto& photo) {
    const int width = before.width, height = before.height;
    std::vector<uint8_t> nearMouth(size_t(width) * height, 0);
    for (const PhotoFace& face : photo.faces) {
        for (const auto& [x, y] : face.mouth.pixels) {
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height) {
                        nearMouth[size_t(y + dy) * width + x + dx] = 1;
                    }
                }
            }
        }
    }
    std::array<int, 2> astray = {0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t *a = before.at(x, y), *b = after.at(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 3) continue;
            astray[0] += !nearMouth[size_t(y) * width + x];
            astray[1] += yellowness(b) < std::min(0.0, yellowness(a)) - 2.0;
        }
    }
    return astray;
}

// The photograph moved right by dx pixels (the first column repeated), with
// its faces' landmarks and mouths.
FacePhoto movedRight(const FacePhoto& photo, int dx) {
    FacePhoto moved = photo;
    for (int y = 0; y < photo.image.height; ++y) {
        for (int x = 0; x < photo.image.width; ++x) {
            std::copy_n(photo.image.at(std::max(0, x - dx), y), 4, moved.image.at(x, y));
        }
    }
    for (PhotoFace& face : moved.faces) {
        for (auto& p : face.record.points) p[0] += float(dx);
        face.record.box[0] += dx;
        for (auto& p : face.mouth.pixels) p[0] = std::min(p[0] + dx, int(photo.image.width) - 1);
    }
    return moved;
}

// A face's teeth show between its inner lips from this many teeth pixels
// on (a few light pixels are a highlight on the lips).
constexpr int kTeethShown = 20;

class CosmeticOnEveryFaceTest : public testing::Test {
protected:
    void TearDown() override {
        lumora_engine_set_tracked_faces(nullptr, 0);
        if (handle_) lumora_engine_destroy_handle(handle_);
        nuvik::sharedDefaultTexture() = BGFX_INVALID_HANDLE;
    }

    // The photograph after the chain has settled with every value of params
    // (the engine keeps a value until it changes, so each run names all);
    // with move, the faces are handed over again, each moved by it in
    // pixels of the detection image, and the frames are those of one
    // detection.
    using Move = std::function<void(detector::TrackedFaceRecord&)>;
    Image run(const FacePhoto& photo, const std::vector<EffectParam>& params, const Move& move = nullptr) {
        const Image& input = photo.image;
        if (!handle_) {
            info_ = ImageInfo{input.width, input.width, input.height, input.height, LUMORA_FORMAT_BGRA,
                              LUMORA_FORMAT_BGRA};
            const int result = lumora_engine_create_handle(&handle_, &info_, resourcePath("").c_str());
            if (result != LUMORA_OK) return {};
        }
        if (records_.empty() || move) {
            const auto det = detectionSize(input.width, input.height);
            std::vector<detector::TrackedFaceRecord> records;
            for (const PhotoFace& face : photo.faces) {
                detector::TrackedFaceRecord r = face.record;
                for (auto& p : r.points) p[0] *= det[0] / input.width, p[1] *= det[1] / input.height;
                for (int i = 0; i < 4; ++i) r.box[i] = int32_t(r.box[i] * det[i % 2] / (i % 2 ? input.height : input.width));
                if (move) move(r);
                records.push_back(r);
            }
            records_ = lumora_test::hostRecords(records);
        }
        lumora_engine_set_tracked_faces(records_.data(), static_cast<int>(photo.faces.size()));
        Image out{input.width, input.height, std::vector<uint8_t>(input.bgra.size())};
        lumora_test::runSettled(handle_, info_, input.bgra.data(), out.bgra.data(), params, move ? 2 : 3);
        return out;
    }

    void restart() {
        TearDown();
        handle_ = nullptr;
        records_.clear();
    }

    void* handle_ = nullptr;
    ImageInfo info_{};
    std::vector<uint8_t> records_;
};

TEST_F(CosmeticOnEveryFaceTest, EveryFaceGetsTheSkinEffects) {
    const char* views = std::getenv("LUMORA_FACE_VIEWS");
    for (const FacePhoto& photo : facePhotos()) {
        restart();
        // Tone alone, with wrinkles at their least so that faces are tracked.
        const Image toned = run(photo, {lumora_test::effect(LUMORA_EFFECT_BASE | 2, 1.0f), cosmetic(1, 0.01f)});
        if (!handle_) GTEST_SKIP() << "no OpenGL renderer";
        const Image deep = run(photo, {lumora_test::effect(LUMORA_EFFECT_BASE | 2, 0.0f), cosmetic(1, 0.0f), cosmetic(0, 1.0f)});
        const Image smoothed = run(photo, {lumora_test::effect(LUMORA_EFFECT_BASE | 1, 1.0f), cosmetic(0, 0.0f)});
        for (const PhotoFace& face : photo.faces) {
            SCOPED_TRACE(face.name);
            double lift = 0, texture = 0, suiteTexture = 0;
            for (const Region& cheek : face.cheeks) {
                lift = std::max(lift, meanGreen(toned, cheek) - meanGreen(photo.image, cheek));
                texture += 0.5 * fineTexture(deep, cheek) / fineTexture(photo.image, cheek);
                suiteTexture += 0.5 * fineTexture(smoothed, cheek) / fineTexture(photo.image, cheek);
            }
            const bool deeper = texture <= suiteTexture + 0.01;  // the same within rounding
            std::printf("%-16s tone 1 lifts the cheek by %.1f levels; of its texture deep skin 1 leaves %.2f, "
                        "smoothing 1 %.2f%s\n",
                        face.name.c_str(), lift, texture, suiteTexture, deeper ? "" : " (deep skin not deeper)");
            EXPECT_GE(lift, 8.0);
            EXPECT_LE(texture, 0.9);
            EXPECT_TRUE(deeper) << "deep skin at 1 leaves more texture than smoothing at 1";
        }
        if (!views) continue;
        writeFaceViews(views, "tone-1.0", photo, toned);
        for (const auto& effect : kCosmetics) {
            for (const float value : {1.0f, 0.5f}) {
                writeFaceViews(views, std::string(effect.name) + (value < 1 ? "-0.5" : "-1.0"), photo,
                               run(photo, onlyCosmetic(effect.type, value)));
            }
        }
    }
}

// The fringe over the bundled photograph's forehead, from the hairline down
// to just above the brows.
Region bundledFringe() {
    Region fringe{"fringe", {}};
    for (int y = 66; y < 80; ++y) {
        for (int x = 195; x < 255; ++x) fringe.pixels.push_back({x, y});
    }
    return fringe;
}

// Hair stays hair: deep skin and wrinkles at 1 keep at least 95 % of the
// fine texture of the hair above every face and of the bundled face's
// fringe, whose blond strands match the face's own skin colour.
TEST_F(CosmeticOnEveryFaceTest, HairStaysHair) {
    for (const FacePhoto& photo : facePhotos()) {
        restart();
        for (const auto& effect : {kCosmetics[0], kCosmetics[1]}) {
            const Image after = run(photo, onlyCosmetic(effect.type, 1.0f));
            if (!handle_) GTEST_SKIP() << "no OpenGL renderer";
            std::vector<std::pair<std::string, const Region*>> hair;
            for (const PhotoFace& face : photo.faces) hair.emplace_back(face.name + " hair", &face.hair);
            const Region fringe = bundledFringe();
            if (&photo == &facePhotos().front()) hair.emplace_back(photo.name + " fringe", &fringe);
            for (const auto& [name, region] : hair) {
                const double kept = fineTexture(after, *region) / fineTexture(photo.image, *region);
                std::printf("%-22s %-8s 1 keeps %.2f of its fine texture\n", name.c_str(), effect.name, kept);
                EXPECT_GE(kept, 0.95) << name << ", " << effect.name;
            }
        }
    }
}

// No cosmetic value draws a hard edge on any face, turned faces included:
// the masks are feathered, fade where the face mesh crowds or folds, and a
// feature of a few pixels gets a change of a few levels; deep skin keeps
// features softly, so its smoothing never switches on beside the eyes,
// nostrils or the contour.
// With LUMORA_FACE_VIEWS naming a folder (under /tmp), each face's x4
// difference is written at 3x with its edge pixels in red.
TEST_F(CosmeticOnEveryFaceTest, NoEffectShowsAnEdge) {
    const char* views = std::getenv("LUMORA_FACE_VIEWS");
    for (const FacePhoto& photo : facePhotos()) {
        restart();
        for (const auto& effect : kCosmetics) {
            const Image after = run(photo, onlyCosmetic(effect.type, 1.0f));
            if (!handle_) GTEST_SKIP() << "no OpenGL renderer";
            Image marks = difference(photo.image, after, 4);
            for (const PhotoFace& face : photo.faces) {
                const int edges = edgePixels(photo.image, after, faceBox(photo.image, face), &marks);
                if (views) {
                    std::string name = face.name + "-" + effect.name + "-edges.png";
                    std::replace(name.begin(), name.end(), ' ', '-');
                    writeImage(std::string(views) + "/" + name, faceCrop(marks, face, 3));
                }
                std::printf("%-16s %-12s 1: %d edge pixels\n", face.name.c_str(), effect.name, edges);
                EXPECT_LE(edges, 5) << face.name << ", " << effect.name;
            }
        }
    }
}

// An eye's frame from its ring (image pixels), as the cosmetic passes place
// the eye values: the middle of its corners, the axis and the normal toward
// the lower lid, each per half width, and the middle and half height of its
// lid opening across (in half widths).
struct EyeFrame {
    double cx, cy, ax, ay, nx, ny, middle, half;
    // (along, across) of the pixel (x, y) in half widths.
    std::array<double, 2> at(int x, int y) const {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        return {dx * ax + dy * ay, dx * nx + dy * ny};
    }
    // Whether the pixel lies in the band under the lower lid, from the lid to
    // a little more than the eye's half width below it, between the corners.
    bool underLid(int x, int y) const {
        const auto [along, across] = at(x, y);
        if (std::fabs(along) > 1.1) return false;
        const double below = across - middle - half * std::sqrt(std::max(0.0, 1.0 - along * along));
        return below >= -0.1 && below <= 1.15;
    }
};
EyeFrame eyeFrame(const PhotoFace& face, int ring) {
    namespace lm = detector::lm;
    const auto* p = face.set95->points;
    const double ox = p[ring + lm::EYE_OUTER][0], oy = p[ring + lm::EYE_OUTER][1];
    const double ix = p[ring + lm::EYE_INNER][0], iy = p[ring + lm::EYE_INNER][1];
    EyeFrame e{};
    e.cx = (ox + ix) / 2, e.cy = (oy + iy) / 2;
    const double half = std::hypot(ix - ox, iy - oy) / 2;
    e.ax = (ix - ox) / 2 / half / half, e.ay = (iy - oy) / 2 / half / half;
    const double dx = p[ring + lm::EYE_LOWER_MID][0] - p[ring + lm::EYE_UPPER_MID][0];
    const double dy = p[ring + lm::EYE_LOWER_MID][1] - p[ring + lm::EYE_UPPER_MID][1];
    const double flip = -e.ay * dx + e.ax * dy < 0 ? -1.0 : 1.0;
    e.nx = -e.ay * flip, e.ny = e.ax * flip;
    const auto across = [&](int i) { return (p[ring + i][0] - e.cx) * e.nx + (p[ring + i][1] - e.cy) * e.ny; };
    e.middle = (across(lm::EYE_LOWER_MID) + across(lm::EYE_UPPER_MID)) / 2;
    e.half = std::max(0.0, (across(lm::EYE_LOWER_MID) - across(lm::EYE_UPPER_MID)) / 2);
    return e;
}
// The eyes of the photographs that show no open eye inside their landmarks'
// opening, as seen at 6x: eye brightening leaves them exactly as they are.
// The tracker's lids of a closed eye still leave a gap of a fifth to a third
// of its width, so the landmarks alone cannot tell.
const struct {
    const char* face;
    int eye;
    const char* why;
} kClosedEyes[] = {
    {"sample1 face 0", 0, "the opening lies below the eye, on black face paint"},
    {"sample1 face 2", 0, "closed: lashes and liner under a made-up lid"},
    {"sample1 face 2", 1, "closed: lashes and liner under a made-up lid"},
    {"sample3 face 2", 1, "the opening lies on the skin below the far eye"},
    {"sample4 face 1", 0, "the opening lies on the skin below a squinting eye"},
    {"sample4 face 1", 1, "closed: lashes of a squint"},
    {"sample4 face 2", 0, "the opening lies on the skin beside the nose"},
    {"sample4 face 2", 1, "closed: lashes of a downcast eye"},
    {"sample6 face 3", 0, "the opening lies on the skin beside the nose, below the eye"},
};
// Whether eye k of a face is among the closed eyes.
bool closedEye(const std::string& face, int k) {
    return std::any_of(std::begin(kClosedEyes), std::end(kClosedEyes),
                       [&](const auto& c) { return c.face == face && c.eye == k; });
}
// An open eye's brightening, in levels of luma inside its ring, at least.
constexpr double kEyeLift = 3.0;

// Each eye judged open or closed as the engine judges it on a face found,
// against its face's skin, and against the eye's surroundings where no skin
// was measured: every closed eye of the photographs (and every opening on
// skin or paint) closed, every other eye open.
TEST(EyeOpeningsOnEveryFace, EveryEyeIsJudgedAsItShows) {
    for (const FacePhoto& photo : facePhotos()) {
        std::vector<nuvik::SkinFace> faces = photo.skinFaces();
        for (size_t i = 0; i < faces.size(); ++i) faces[i].id = int32_t(i);
        std::vector<nuvik::SkinPatch> skin;
        nuvik::measureSkin(photo.image.bgra.data(), photo.image.width, photo.image.height, photo.image.width * 4u, 2,
                           faces, skin);
        // The photographs are B,G,R,A.
        nuvik::EyeOpenings openings, withoutSkin;
        openings.update(photo.image.bgra.data(), photo.image.width, photo.image.height, photo.image.width * 4u, 2,
                        faces, skin);
        withoutSkin.update(photo.image.bgra.data(), photo.image.width, photo.image.height, photo.image.width * 4u, 2,
                           faces, {});
        ASSERT_EQ(openings.eyes().size(), photo.faces.size()) << photo.name;
        ASSERT_EQ(withoutSkin.eyes().size(), photo.faces.size()) << photo.name;
        for (size_t i = 0; i < photo.faces.size(); ++i) {
            const nuvik::EyesShown &eyes = openings.eyes()[i], &around = withoutSkin.eyes()[i];
            const std::string& name = photo.faces[size_t(eyes.id)].name;
            std::printf("%-16s eyes judged on the frame: contrast %.3f and %.3f (against their surroundings %.3f and "
                        "%.3f)\n",
                        name.c_str(), eyes.contrast[0], eyes.contrast[1], around.contrast[0], around.contrast[1]);
            for (size_t k = 0; k < 2; ++k) {
                EXPECT_EQ(eyes.open[k], !closedEye(name, int(k))) << name << ", eye " << k;
                EXPECT_EQ(around.open[k], !closedEye(name, int(k))) << name << ", eye " << k << " without skin";
            }
        }
        // Judged without skin under half a pixel of tracker noise (of the
        // detection image), frame after frame: every eye keeps its weight.
        const float noise = 0.5f * float(photo.image.width) / detectionSize(photo.image.width, photo.image.height)[0];
        std::mt19937 random(5);
        std::uniform_real_distribution<float> uniform(-noise, noise);
        std::vector<std::array<detector::PointPair, detector::lm::SHARED_COUNT>> jittered(faces.size());
        for (int frame = 0; frame < 14; ++frame) {
            for (size_t i = 0; i < faces.size(); ++i) {
                for (size_t j = 0; j < jittered[i].size(); ++j) {
                    for (int c = 0; c < 2; ++c) jittered[i][j][c] = photo.faces[i].set95->points[j][c] + uniform(random);
                }
                faces[i].points = jittered[i].data();
            }
            withoutSkin.update(photo.image.bgra.data(), photo.image.width, photo.image.height, photo.image.width * 4u,
                               2, faces, {});
            for (size_t i = 0; i < photo.faces.size(); ++i) {
                for (size_t k = 0; k < 2; ++k) {
                    EXPECT_EQ(withoutSkin.eyes()[i].weight[k], closedEye(photo.faces[i].name, int(k)) ? 0.0f : 1.0f)
                        << photo.faces[i].name << ", eye " << k << " without skin under noise, frame " << frame;
                }
            }
        }
    }
}

// A face's eye A closed by its landmarks: the lids meet on the corners' line.
void closeEyeA(detector::TrackedFaceRecord& record) {
    namespace host = detector::host;
    const auto* corner = record.points + host::EYE_A_RING;
    for (const int lid : {1, 2, 3, 5, 6, 7}) {
        const float t = (record.points[host::EYE_A_RING + lid][0] - corner[0][0]) / (corner[4][0] - corner[0][0]);
        record.points[host::EYE_A_RING + lid][1] = corner[0][1] + t * (corner[4][1] - corner[0][1]);
    }
}

// Eye brightening changes only the eye openings and dark circles only the
// band under each lower lid, on every face, turned faces included: pixels of
// each face changed by more than 3 levels outside the eye boxes (the rings
// with their lash lines) for the eyes, outside the bands under the lower
// lids or inside the eye openings for the dark circles. A closed eye, or an
// opening that the landmarks put on the skin, gets nothing at all; every
// other eye is brightened. Both are placed by the landmarks, so the far eye
// of a turned face gets its share and no mesh triangle crowding there cuts
// an edge into them.
TEST_F(CosmeticOnEveryFaceTest, EyesAndDarkCirclesStayWhereTheyBelong) {
    const auto changed = [](const Image& before, const Image& after, int x, int y) {
        const uint8_t *a = before.at(x, y), *b = after.at(x, y);
        return std::abs(a[0] - b[0]) > 3 || std::abs(a[1] - b[1]) > 3 || std::abs(a[2] - b[2]) > 3;
    };
    const int rings[2] = {detector::lm::EYE_A, detector::lm::EYE_B};
    for (const FacePhoto& photo : facePhotos()) {
        restart();
        const Image eyes = run(photo, {cosmetic(2, 1.0f), cosmetic(4, 0.0f)});
        if (!handle_) GTEST_SKIP() << "no OpenGL renderer";
        const Image circles = run(photo, {cosmetic(2, 0.0f), cosmetic(4, 1.0f)});
        const int width = photo.image.width;
        std::vector<uint8_t> nearEyes(size_t(width) * photo.image.height, 0);
        std::vector<EyeFrame> frames;
        for (const PhotoFace& face : photo.faces) {
            for (int k = 0; k < 2; ++k) {
                for (const auto& [x, y] : face.eyeBoxes[k].pixels) nearEyes[size_t(y) * width + x] = 1;
                frames.push_back(eyeFrame(face, rings[k]));
            }
        }
        for (const PhotoFace& face : photo.faces) {
            const FaceBox box = faceBox(photo.image, face);
            int outside = 0, beyondBand = 0;
            for (int y = box.top; y < box.bottom; ++y) {
                for (int x = box.left; x < box.right; ++x) {
                    outside += changed(photo.image, eyes, x, y) && !nearEyes[size_t(y) * width + x];
                    const auto underLid = [&](const EyeFrame& e) { return e.underLid(x, y); };
                    beyondBand +=
                        changed(photo.image, circles, x, y) && std::none_of(frames.begin(), frames.end(), underLid);
                }
            }
            int brightened[2] = {}, inOpenings = 0;
            double lift[2] = {};
            for (int k = 0; k < 2; ++k) {
                for (const auto& [x, y] : face.eyeBoxes[k].pixels) brightened[k] += changed(photo.image, eyes, x, y);
                for (const auto& [x, y] : face.eyes[k].pixels) {
                    inOpenings += changed(photo.image, circles, x, y);
                    lift[k] += (level(eyes.at(x, y)) - level(photo.image.at(x, y))) /
                               double(face.eyes[k].pixels.size());
                }
            }
            const double open[2] = {eyeFrame(face, rings[0]).half, eyeFrame(face, rings[1]).half};
            std::printf("%-16s eyes 1: %d and %d pixels changed at the eyes (open %.2f, %.2f; inside the rings "
                        "lifted by %.1f and %.1f levels), %d elsewhere; dark circles 1: %d changed beyond the bands "
                        "under the lids, %d inside the eyes\n",
                        face.name.c_str(), brightened[0], brightened[1], open[0], open[1], lift[0], lift[1], outside,
                        beyondBand, inOpenings);
            for (int k = 0; k < 2; ++k) {
                const auto closedEye = std::find_if(std::begin(kClosedEyes), std::end(kClosedEyes), [&](const auto& c) {
                    return c.face == face.name && c.eye == k;
                });
                if (closedEye != std::end(kClosedEyes)) {
                    EXPECT_EQ(brightened[k], 0) << face.name << ", eye " << k << ": " << closedEye->why;
                } else {
                    EXPECT_GE(lift[k], kEyeLift) << face.name << ", open eye " << k;
                }
            }
            EXPECT_LE(outside, 5) << face.name;
            EXPECT_LE(beyondBand, 5) << face.name;
            EXPECT_LE(inOpenings, 5) << face.name;
        }
    }
    // The bundled face with eye A closed by its landmarks (the lids meet on
    // the corners' line): that eye stays exactly as it was, the other one
    // still brightens.
    FacePhoto closed = facePhotos().front();
    closeEyeA(closed.faces.front().record);
    restart();
    const Image eyes = run(closed, {cosmetic(2, 1.0f), cosmetic(4, 0.0f)});
    int brightened[2] = {};
    for (int k = 0; k < 2; ++k) {
        for (const auto& [x, y] : closed.faces.front().eyeBoxes[k].pixels) {
            brightened[k] += changed(closed.image, eyes, x, y);
        }
    }
    std::printf("%s, eye A closed: eyes 1 changes %d and %d pixels at the eyes\n", closed.name.c_str(), brightened[0],
                brightened[1]);
    EXPECT_EQ(brightened[0], 0);
    EXPECT_GT(brightened[1], 0);
}

// Half a pixel of tracker noise (of the detection image) on every landmark,
// anew at each hand-over, from the given seed.
std::function<void(detector::TrackedFaceRecord&)> landmarkNoise(unsigned seed) {
    return [random = std::mt19937(seed),
            uniform = std::uniform_real_distribution<float>(-0.5f, 0.5f)](detector::TrackedFaceRecord& face) mutable {
        for (auto& p : face.points) p[0] += uniform(random), p[1] += uniform(random);
    };
}

// The mean lift of eye brightening inside each eye's ring.
std::array<double, 2> eyeLift(const Image& before, const Image& after, const PhotoFace& face) {
    std::array<double, 2> lift = {0, 0};
    for (int k = 0; k < 2; ++k) {
        for (const auto& [x, y] : face.eyes[k].pixels) {
            lift[k] += (level(after.at(x, y)) - level(before.at(x, y))) / double(face.eyes[k].pixels.size());
        }
    }
    return lift;
}

// Half a pixel of tracker noise (of the detection image) on every landmark,
// detection after detection: whether an eye shows open is followed over
// frames, not judged anew from each jittered opening, so the brightening of
// every open eye stays within a fifth of its mean, and closed eyes stay
// below a level.
TEST_F(CosmeticOnEveryFaceTest, EyeBrighteningHoldsStillUnderLandmarkNoise) {
    const Move noise = landmarkNoise(5);
    for (const FacePhoto& photo : facePhotos()) {
        restart();
        const Image still = run(photo, {cosmetic(2, 1.0f)});
        if (!handle_) GTEST_SKIP() << "no OpenGL renderer";
        std::vector<std::vector<std::array<double, 2>>> lifts(photo.faces.size());
        for (int detection = 0; detection < 14; ++detection) {
            const Image jittered = run(photo, {cosmetic(2, 1.0f)}, noise);
            if (detection < 4) continue;  // as the teeth test: the faces settle
            for (size_t i = 0; i < photo.faces.size(); ++i) {
                lifts[i].push_back(eyeLift(photo.image, jittered, photo.faces[i]));
            }
        }
        for (size_t i = 0; i < photo.faces.size(); ++i) {
            const PhotoFace& face = photo.faces[i];
            const std::array<double, 2> stillLift = eyeLift(photo.image, still, face);
            for (int k = 0; k < 2; ++k) {
                double mean = 0, most = 0;
                for (const auto& lift : lifts[i]) mean += lift[k] / double(lifts[i].size());
                for (const auto& lift : lifts[i]) most = std::max(most, std::fabs(lift[k] - mean));
                std::printf("%-16s eye %c, eyes 1 under landmark noise: lifted by %.1f levels (still %.1f), each "
                            "frame within %.1f levels\n",
                            face.name.c_str(), "AB"[k], mean, stillLift[k], most);
                if (closedEye(face.name, k)) {
                    EXPECT_LT(std::fabs(mean) + most, 1.0) << face.name << ", closed eye " << k;
                } else {
                    EXPECT_GE(mean, kEyeLift) << face.name << ", open eye " << k;
                    EXPECT_LE(most, 0.2 * mean) << face.name << ", open eye " << k;
                }
            }
        }
    }
}

// The bundled face seen with eye A closed (its lids on the corners' line),
// then lost for a few frames and found again with both eyes open: it starts
// afresh, both eyes brightened at once as on a new engine, not eased in from
// what the engine held of the closed eye.
TEST_F(CosmeticOnEveryFaceTest, EyeBrighteningStartsAfreshOnAFaceFoundAgain) {
    const FacePhoto& photo = facePhotos().front();
    restart();
    const Image fresh = run(photo, {cosmetic(2, 1.0f)});
    if (!handle_) GTEST_SKIP() << "no OpenGL renderer";
    FacePhoto closed = photo;
    closeEyeA(closed.faces.front().record);
    restart();
    run(closed, {cosmetic(2, 1.0f)});
    Image lost{photo.image.width, photo.image.height, std::vector<uint8_t>(photo.image.bgra.size())};
    lumora_engine_set_tracked_faces(nullptr, 0);
    lumora_test::runSettled(handle_, info_, photo.image.bgra.data(), lost.bgra.data(), {cosmetic(2, 1.0f)}, 2);
    records_.clear();
    const Image found = run(photo, {cosmetic(2, 1.0f)});
    const std::array<double, 2> want = eyeLift(photo.image, fresh, photo.faces.front());
    const std::array<double, 2> got = eyeLift(photo.image, found, photo.faces.front());
    std::printf("%s found again: eyes lifted by %.1f and %.1f levels (on a new engine %.1f and %.1f)\n",
                photo.name.c_str(), got[0], got[1], want[0], want[1]);
    for (int k = 0; k < 2; ++k) {
        EXPECT_GE(want[k], kEyeLift) << k;
        EXPECT_NEAR(got[k], want[k], 0.5) << k;
    }
}

// Teeth whitening on every face: nothing changes more than 2 pixels beyond
// the inner lips, no whitened pixel turns bluer than neutral, and the teeth
// of every face whose teeth show between the inner lips get whiter (luma up
// or yellowness down) by at least 4 levels. Whether teeth show is judged
// from the pixels between the inner lips: teeth seen above or below lips
// that the landmarks close are beyond them, and stay as they are.
TEST_F(CosmeticOnEveryFaceTest, TeethWhitenOnlyBetweenTheInnerLipsAndNeverBlue) {
    for (const FacePhoto& photo : facePhotos()) {
        restart();
        const Image teeth = run(photo, {cosmetic(7, 1.0f)});
        if (!handle_) GTEST_SKIP() << "no OpenGL renderer";
        const auto [outside, bluer] = teethChangesAstray(photo.image, teeth, photo);
        for (const PhotoFace& face : photo.faces) {
            const TeethWhitening whitening = teethWhitening(photo.image, teeth, face);
            std::printf("%-16s teeth 1: %d teeth pixels between the inner lips whitened by %.1f levels\n",
                        face.name.c_str(), whitening.shown, whitening.gain);
            if (whitening.shown >= kTeethShown) {
                EXPECT_GE(whitening.gain, 4.0) << face.name;
            }
        }
        std::printf("%-10s teeth 1: %d pixels changed beyond the inner lips, %d bluer than neutral\n",
                    photo.name.c_str(), outside, bluer);
        EXPECT_LE(outside, 5 * static_cast<int>(photo.faces.size())) << photo.name;
        EXPECT_EQ(bluer, 0) << photo.name;
    }
}

// Faces moving right by a pixel a detection: the followed inner lips keep
// up, so the whitening stays between the inner lips frame after frame.
TEST_F(CosmeticOnEveryFaceTest, TeethWhiteningKeepsUpWithAMovingFace) {
    for (const FacePhoto& photo : facePhotos()) {
        restart();
        int most = 0;
        for (int dx = 0; dx < 8; ++dx) {
            const FacePhoto moved = movedRight(photo, dx);
            const Image teeth = run(moved, {cosmetic(7, 1.0f)}, [](detector::TrackedFaceRecord&) {});
            if (!handle_) GTEST_SKIP() << "no OpenGL renderer";
            most = std::max(most, teethChangesAstray(moved.image, teeth, moved)[0]);
        }
        std::printf("%-10s teeth 1, faces moving a pixel a detection: at most %d pixels changed beyond the inner "
                    "lips\n", photo.name.c_str(), most);
        EXPECT_LE(most, 5 * static_cast<int>(photo.faces.size())) << photo.name;
    }
}

// Half a pixel of tracker noise (of the detection image) on every landmark,
// detection after detection: each face's whitening follows its inner lips
// over frames instead of pulsing with the noise, within a fifth of its mean
// on every face whose teeth show.
TEST_F(CosmeticOnEveryFaceTest, TeethWhiteningHoldsStillUnderLandmarkNoise) {
    const Move noise = landmarkNoise(23);
    for (const FacePhoto& photo : facePhotos()) {
        restart();
        const Image still = run(photo, {cosmetic(7, 1.0f)});
        if (!handle_) GTEST_SKIP() << "no OpenGL renderer";
        std::vector<std::vector<double>> gains(photo.faces.size());
        for (int detection = 0; detection < 14; ++detection) {
            const Image jittered = run(photo, {cosmetic(7, 1.0f)}, noise);
            if (detection < 4) continue;  // the followed lips settle
            for (size_t i = 0; i < photo.faces.size(); ++i) {
                gains[i].push_back(teethWhitening(photo.image, jittered, photo.faces[i]).gain);
            }
        }
        for (size_t i = 0; i < photo.faces.size(); ++i) {
            const PhotoFace& face = photo.faces[i];
            if (teethWhitening(photo.image, still, face).shown < kTeethShown) continue;
            double mean = 0, most = 0;
            for (const double gain : gains[i]) mean += gain / double(gains[i].size());
            for (const double gain : gains[i]) most = std::max(most, std::fabs(gain - mean));
            std::printf("%-16s teeth 1 under landmark noise: whitened by %.1f levels, each frame within %.0f %%\n",
                        face.name.c_str(), mean, 100 * most / mean);
            EXPECT_LE(most, 0.2 * mean) << face.name;
        }
    }
}

}  // namespace
}  // namespace beauty_test
