// Every reshape slider and mesh item through the C interface and the real
// shaders, read on a coordinate frame (each pixel's colour its position): the
// named feature moves in the slider's direction by about its expected amount,
// what the slider does not name stays nearly still, a wrong slot, scale, sign,
// landmark or radius shows. The frame is not square, so a measure taken
// against the wrong side shows too.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/nuvik/beauty/face/ReshapeProbe.h"
#include "tests/support/HostFaces.h"

namespace reshape_test {
namespace {

float distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// What the probe saw of one face, in frame pixels along the face's axes.
struct Seen {
    const ReshapeProbe& probe;
    const detector::TrackedFaceRecord& face;

    Point at(int i) const { return {face.points[i][0], face.points[i][1]}; }
    Point went(const Point& p) const { return probe.whereWent(p); }
    // Eye line toward side B, and toward the chin.
    Point e() const {
        const Point a = at(88), b = at(89);
        const float l = distance(a, b);
        return {(b.x - a.x) / l, (b.y - a.y) / l};
    }
    Point n() const { return {-e().y, e().x}; }
    float width() const { return distance(at(67), at(87)); }
    Point shift(const Point& p) const {
        const Point q = went(p);
        return {q.x - p.x, q.y - p.y};
    }
    float alongE(int i) const { return shift(at(i)).x * e().x + shift(at(i)).y * e().y; }
    float alongN(const Point& p) const { return shift(p).x * n().x + shift(p).y * n().y; }
    float alongN(int i) const { return alongN(at(i)); }
    float moved(int i) const { return std::hypot(shift(at(i)).x, shift(at(i)).y); }
    float spread(int a, int b) const { return distance(went(at(a)), went(at(b))) - distance(at(a), at(b)); }
    float percent(int a, int b) const { return 100.0f * spread(a, b) / distance(at(a), at(b)); }

    // Named measures.
    float cheeksInward() const {
        float sum = 0;
        for (int k = 71; k <= 74; ++k) sum += alongE(k) - alongE(k + 9);
        return sum / 8;
    }
    float jawInward() const { return (alongE(74) + alongE(75) - alongE(79) - alongE(80)) / 4; }
    Point foreheadTop() const {
        Point brows = {0, 0};
        for (int i = 0; i < 16; ++i) brows = {brows.x + at(i).x / 16, brows.y + at(i).y / 16};
        return {brows.x - n().x * 0.4f * width(), brows.y - n().y * 0.4f * width()};
    }
    float eyesWider() const { return (percent(16, 20) + percent(24, 28)) / 2; }
    float mouthLower() const { return (alongN(54) + alongN(48)) / 2; }
    // Unnamed ones.
    float browsAndEyes() const {
        float most = std::max(moved(88), moved(89));
        for (int i = 0; i < 16; ++i) most = std::max(most, moved(i));
        return most;
    }
};

struct Row {
    const char* what;
    bool item;
    uint32_t id;
    bool signedRange;  // -1 to 1, else 0 to 1
    // The named measure at 1 (on the test's face), and the share of it at 0.5
    // (basic3 follows its curve).
    float nominal;
    float halfResponse;
    std::function<float(const Seen&)> named;
    std::function<float(const Seen&)> unnamed;  // empty: none checked
};

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"slim: cheeks inward (px)", false, 1, false, 12.8f, 0.5f, [](const Seen& s) { return s.cheeksInward(); },
         [](const Seen& s) { return std::max(std::fabs(s.alongE(45)), std::fabs(s.alongE(51))); }},
        {"V-jaw: lower jaw inward (px)", false, 4, false, 6.8f, 0.5f, [](const Seen& s) { return s.jawInward(); }, {}},
        {"chin: longer (px)", false, 2, true, 15.3f, 0.5f, [](const Seen& s) { return s.alongN(77); }, {}},
        {"forehead: higher (px)", false, 3, true, 13.5f, 0.5f,
         [](const Seen& s) { return -s.alongN(s.foreheadTop()); }, [](const Seen& s) { return s.browsAndEyes(); }},
        {"eye size: wider (%)", false, 204, true, 12.1f, 0.5f, [](const Seen& s) { return s.eyesWider(); }, {}},
        {"eye distance: apart (px)", false, 205, true, 15.7f, 0.5f, [](const Seen& s) { return s.spread(88, 89); }, {}},
        {"nose width: narrower (px)", false, 301, false, 11.9f, 0.5f, [](const Seen& s) { return -s.spread(37, 41); },
         {}},
        {"nose length: longer (px)", false, 302, true, 5.1f, 0.5f, [](const Seen& s) { return s.alongN(32); },
         [](const Seen& s) { return s.moved(54); }},
        {"nose tip: larger (px)", false, 305, true, 4.7f, 0.5f, [](const Seen& s) { return s.spread(37, 41); }, {}},
        {"mouth size: wider (px)", false, 401, true, 6.7f, 0.5f, [](const Seen& s) { return s.spread(45, 51); },
         [](const Seen& s) { return s.moved(32); }},
        {"mouth height: lower (px)", false, 403, true, 5.7f, 0.5f, [](const Seen& s) { return s.mouthLower(); },
         [](const Seen& s) { return s.moved(32); }},
        {"basic3: cheeks inward (px)", true, 0, false, 8.8f, 0.375f, [](const Seen& s) { return s.cheeksInward(); },
         {}},
        {"duanlian: chin lifted (px)", true, 1, false, 20.4f, 0.5f, [](const Seen& s) { return -s.alongN(77); }, {}},
        {"dayan: eyes wider (%)", true, 2, false, 13.9f, 0.5f, [](const Seen& s) { return s.eyesWider(); }, {}},
    };
    return table;
}

EffectParam param(const Row& row, float v) {
    return row.item ? itemParam(row.id, v) : sliderParam(row.id, v);
}

TEST(ReshapeTableTest, EverySliderAndItemMovesItsFeatureAndNothingElse) {
    ReshapeProbe probe;
    if (!probe.start(1280, 768)) {
        GTEST_SKIP() << "no OpenGL renderer";
    }
    // The photo's face, 230 pixels wide.
    const detector::TrackedFaceRecord face = movedFace(lumora_test::astronautFace(), 2.5f, -240.0f, 100.0f);
    probe.setFaces({face});
    const Seen seen{probe, face};
    std::vector<EffectParam> previous;
    for (const Row& row : rows()) {
        for (float v : {-1.0f, 0.5f, 1.0f}) {
            if (v < 0 && !row.signedRange) continue;
            SCOPED_TRACE(testing::Message() << row.what << " at " << v);
            // The previous setting off in the same call: the member stays linked.
            std::vector<EffectParam> params = previous;
            for (EffectParam& p : params) p.value = 0;
            params.push_back(param(row, v));
            probe.run(params);
            probe.run(params);
            previous = {param(row, v)};
            const float named = row.named(seen);
            const float expected = row.nominal * (v == 0.5f ? row.halfResponse : v);
            EXPECT_GT(named * expected, 0.0f) << "direction: " << named;
            // The sizes are those of this face on this frame; a fifth either way
            // is a changed warp, not noise.
            EXPECT_GE(std::fabs(named), 0.8f * std::fabs(expected)) << named;
            EXPECT_LE(std::fabs(named), 1.25f * std::fabs(expected)) << named;
            if (row.unnamed) {
                EXPECT_LE(row.unnamed(seen), 0.25f * std::fabs(named)) << "moves what it does not name";
            }
        }
    }
}

// A close-up face at each border of the frame with every slider and item at
// an extreme: the frame's edge rows and columns show themselves (the warp
// fades out at the frame's edge and the frame is never read beyond it).
TEST(ReshapeTableTest, FrameEdgesStayThemselves) {
    ReshapeProbe probe;
    if (!probe.start(1280, 720)) {
        GTEST_SKIP() << "no OpenGL renderer";
    }
    std::vector<EffectParam> extremes = {itemParam(0, 1), itemParam(1, 1), itemParam(2, 1)};
    for (uint32_t id : {1, 4, 301}) extremes.push_back(sliderParam(id, 1));
    for (uint32_t id : {2, 3, 204, 205, 302, 305, 401, 403}) extremes.push_back(sliderParam(id, -1));
    // The photo's face is about 92 pixels wide around (222, 124); here it is
    // three times that, its centre 60 pixels inside each border.
    const struct {
        const char* border;
        float x, y;
    } places[] = {{"left", 60, 360}, {"right", 1220, 360}, {"top", 640, 60}, {"bottom", 640, 660}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.border);
        probe.setFaces({movedFace(lumora_test::astronautFace(), 3.0f, place.x - 666.0f, place.y - 372.0f)});
        probe.settle(extremes);
        EXPECT_GT(probe.changedPixels(0, 0, 1279, 719), 5000) << "the face is reshaped";
        EXPECT_EQ(probe.changedPixels(0, 0, 0, 719), 0) << "left column";
        EXPECT_EQ(probe.changedPixels(1279, 0, 1279, 719), 0) << "right column";
        EXPECT_EQ(probe.changedPixels(0, 0, 1279, 0), 0) << "top row";
        EXPECT_EQ(probe.changedPixels(0, 719, 1279, 719), 0) << "bottom row";
    }
}

// Eye size 1 on every face of the group photos wide enough to reshape: each
// eye at least 8 % wider, the two eyes of a face alike, and a face gets the
// same whatever the frame around it.
TEST(ReshapeTableTest, EyeSizeWidensEveryFacesEyesWhateverTheFrame) {
    const std::string folder = groupPhotoFolder();
    if (folder.empty()) {
        GTEST_SKIP() << "no group photos";
    }
    const auto eyeGains = [](const ReshapeProbe& probe, const detector::TrackedFaceRecord& face) {
        const Seen seen{probe, face};
        return std::pair<float, float>{seen.percent(16, 20), seen.percent(24, 28)};
    };
    int faces = 0;
    for (const char* name : {"sample1", "sample3", "sample4", "sample6"}) {
        const auto all = lumora_test::facesFromFile(folder + "/" + name + ".faces.json");
        ReshapeProbe probe;
        if (!probe.start(1920, 1280)) {
            GTEST_SKIP() << "no OpenGL renderer";
        }
        probe.setFaces(all);
        probe.settle({sliderParam(204, 1.0f)});
        for (const auto& face : all) {
            if (face.box[2] < 200) continue;
            SCOPED_TRACE(testing::Message() << name << " face " << face.faceId);
            const auto [a, b] = eyeGains(probe, face);
            EXPECT_GE(a, 8.0f);
            EXPECT_GE(b, 8.0f);
            EXPECT_LE(std::fabs(a - b), 2.0f);
            std::cout << name << " face " << face.faceId << ": eyes +" << a << " % and +" << b << " %\n";
            ++faces;
        }
    }
    EXPECT_GE(faces, 8);
    // One face alone in frames of three sizes, at the same pixel size.
    const auto face = lumora_test::facesFromFile(folder + "/sample3.faces.json").at(0);
    std::vector<float> gains;
    for (const auto& size : {std::pair<uint16_t, uint16_t>{512, 512}, {1280, 720}, {1920, 1080}}) {
        ReshapeProbe probe;
        ASSERT_TRUE(probe.start(size.first, size.second));
        const float cx = (face.points[88][0] + face.points[89][0]) / 2, cy = face.points[32][1];
        const auto placed = movedFace(face, 1.0f, size.first / 2.0f - cx, size.second / 2.0f - cy);
        probe.setFaces({placed});
        probe.settle({sliderParam(204, 1.0f)});
        const auto [a, b] = eyeGains(probe, placed);
        gains.push_back((a + b) / 2);
    }
    EXPECT_LE(*std::max_element(gains.begin(), gains.end()) - *std::min_element(gains.begin(), gains.end()), 1.0f)
        << gains[0] << " " << gains[1] << " " << gains[2];
}

}  // namespace
}  // namespace reshape_test
