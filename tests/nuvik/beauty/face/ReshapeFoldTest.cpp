// Every slider at its extremes, every item, all of them at once and a few
// hundred random mixed-sign mixes, on one face, a large face, a face rolled 45
// degrees and two faces close together: no part of the warp turns over and no
// area shrinks below a quarter.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/nuvik/beauty/face/ReshapeProbe.h"
#include "tests/support/HostFaces.h"

namespace reshape_test {
namespace {

// The face rolled by degrees about c, its roll angle with it.
detector::TrackedFaceRecord rolled(detector::TrackedFaceRecord face, float degrees, const Point& c) {
    const float r = degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    for (auto& p : face.points) {
        const float x = p[0] - c.x, y = p[1] - c.y;
        p[0] = c.x + cs * x - sn * y;
        p[1] = c.y + sn * x + cs * y;
    }
    face.roll += degrees;
    return face;
}

// The smallest and largest determinant of the map output -> input over a
// rectangle (the inverse of the warp's area scale), from differences over 6
// pixels.
std::pair<float, float> areaScales(const ReshapeProbe& probe, int x0, int y0, int x1, int y1) {
    float low = 1e9f, high = -1e9f;
    for (int y = y0; y <= y1; y += 4) {
        for (int x = x0; x <= x1; x += 4) {
            const Point l = probe.sourceAt(x - 3, y), r = probe.sourceAt(x + 3, y);
            const Point u = probe.sourceAt(x, y - 3), d = probe.sourceAt(x, y + 3);
            const float det = ((r.x - l.x) * (d.y - u.y) - (r.y - l.y) * (d.x - u.x)) / 36.0f;
            low = std::min(low, det);
            high = std::max(high, det);
        }
    }
    return {low, high};
}

// One test per set-up (the parameter), so that they run side by side.
class ReshapeFoldTest : public ::testing::TestWithParam<int> {};

TEST_P(ReshapeFoldTest, NoSliderOrItemFoldsOrCrushes) {
    ReshapeProbe probe;
    if (!probe.start(960, 540)) {
        GTEST_SKIP() << "no OpenGL renderer";
    }
    const auto base = lumora_test::astronautFace();
    // The photo's face is about 92 pixels wide around (222, 124).
    const auto placed = [&](float scale, float x, float y, int32_t id) {
        auto f = movedFace(base, scale, x - 222.0f * scale, y - 124.0f * scale);
        f.faceId = id;
        return f;
    };
    const struct {
        const char* what;
        std::vector<detector::TrackedFaceRecord> faces;
    } setups[] = {
        {"one face", {placed(2.0f, 480, 270, 1)}},
        {"a large face", {placed(3.5f, 480, 250, 1)}},
        {"rolled 45 degrees", {rolled(placed(2.0f, 480, 270, 1), 45.0f, {480, 270})}},
        {"two faces close together", {placed(1.8f, 380, 270, 1), placed(1.8f, 580, 270, 2)}},
    };
    // Each slider alone at its extremes, each item at 1, and all of them at
    // once at +1 and at -1.
    const uint32_t sliders[] = {1, 2, 3, 4, 204, 205, 301, 302, 305, 401, 403};
    std::vector<std::vector<EffectParam>> mixes;
    for (uint32_t id : sliders) {
        for (float v : {-1.0f, 1.0f}) mixes.push_back({sliderParam(id, v)});
    }
    for (uint32_t item = 0; item < 3; ++item) mixes.push_back({itemParam(item, 1.0f)});
    for (float v : {-1.0f, 1.0f}) {
        std::vector<EffectParam> all;
        for (uint32_t id : sliders) all.push_back(sliderParam(id, v));
        for (uint32_t item = 0; item < 3; ++item) all.push_back(itemParam(item, v > 0 ? 1.0f : 0.0f));
        mixes.push_back(all);
    }
    // Random mixes: each slider and item on two times in three, mostly at its
    // extremes (the engine clamps one-sided sliders to 0..1).
    std::mt19937 random(22);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto strength = [&] {
        const float u = unit(random);
        return u < 0.35f ? -1.0f : u < 0.7f ? 1.0f : 2.0f * unit(random) - 1.0f;
    };
    constexpr int kRandomMixes = 50;
    for (int k = 0; k < kRandomMixes; ++k) {
        std::vector<EffectParam> mix;
        for (uint32_t id : sliders) {
            if (unit(random) < 0.67f) mix.push_back(sliderParam(id, strength()));
        }
        for (uint32_t item = 0; item < 3; ++item) {
            if (unit(random) < 0.67f) mix.push_back(itemParam(item, std::fabs(strength())));
        }
        mixes.push_back(mix);
    }
    {
        const auto& setup = setups[GetParam()];
        SCOPED_TRACE(setup.what);
        const auto& faces = setup.faces;
        probe.setFaces(faces);
        int turned = 0, crushed = 0;
        float lowest = 1e9f, highest = -1e9f;
        std::ostringstream worst;
        for (size_t mix = 0; mix < mixes.size(); ++mix) {
            // The previous mix off in the same call, so the member stays linked.
            std::vector<EffectParam> params = mixes[mix == 0 ? mixes.size() - 1 : mix - 1];
            for (EffectParam& p : params) p.value = 0;
            params.insert(params.end(), mixes[mix].begin(), mixes[mix].end());
            probe.run(params);
            if (mix == 0) probe.settle(params);
            // Around the faces: one face width beyond their landmarks' box.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const auto& f : faces) {
                const float w = std::hypot(f.points[67][0] - f.points[87][0], f.points[67][1] - f.points[87][1]);
                for (const auto& p : f.points) {
                    x0 = std::min(x0, p[0] - w), x1 = std::max(x1, p[0] + w);
                    y0 = std::min(y0, p[1] - w), y1 = std::max(y1, p[1] + w);
                }
            }
            const auto [low, high] = areaScales(probe, std::max(int(x0), 4), std::max(int(y0), 4),
                                                std::min(int(x1), 955), std::min(int(y1), 535));
            turned += !(low > 0.0f);
            crushed += !(high < 4.0f);
            if (low < lowest) {
                worst.str("");
                for (const EffectParam& p : mixes[mix]) worst << " " << std::hex << p.code << std::dec << "=" << p.value;
            }
            lowest = std::min(lowest, low);
            highest = std::max(highest, high);
        }
        EXPECT_EQ(turned, 0) << "mixes where a part turns over, of " << mixes.size();
        EXPECT_EQ(crushed, 0) << "mixes where an area shrinks below a quarter, of " << mixes.size();
        // The content's own area scale is the inverse: crushed below 1 / highest,
        // stretched up to 1 / lowest.
        std::cout << setup.what << ": area scale " << 1.0f / highest << " to " << 1.0f / lowest
                  << " (inverse " << lowest << " to " << highest << "), most stretched at" << worst.str() << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(EachSetUp, ReshapeFoldTest, ::testing::Range(0, 4));

}  // namespace
}  // namespace reshape_test
