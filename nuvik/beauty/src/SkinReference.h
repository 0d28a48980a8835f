// SkinReference: the colour of each face's skin on a frame, measured on
// patches of both cheeks and the forehead that the landmarks place. The skin
// passes judge skin by its distance from the colour of the nearest face,
// which holds in any light and for any tone, where a fixed colour range
// fails under tinted light.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "nuvik/detector/src/Point2f.h"

namespace nuvik {

// One face's skin: the colours (R, G, B 0..1) of its patches that agree
// (light from two sides leaves the cheeks apart; a patch on hair, paint or a
// hand is left out), count of them, and where they hold (centre and radius
// in pixels of the frame measured), with each colour's own place (x, y in
// the same pixels).
struct SkinPatch {
    std::array<std::array<float, 3>, 3> colours;
    int count;
    float x, y, radius;
    std::array<std::array<float, 2>, 3> places;
};

// Faces the smoothing suite finds skin near; it judges skin on all of them
// against the span of their colours, with each face's own red bound.
constexpr size_t kMaxSkinFaces = 4;
constexpr size_t kSkinUniformFloats = 10 * 4;

// One face: its landmarks (indices 0..89 of either set are read) and the
// host's box of it (x, y, width, height; none when not positive) in pixels of
// a detection image of (detectWidth, detectHeight).
struct SkinFace {
    const detector::PointPair* points;
    float detectWidth;
    float detectHeight;
    std::array<float, 4> box;
};

// Centres of the measured patches, in the landmarks' pixels: the mid cheeks
// (between the lower lid, the nose's wing and the jaw) and the forehead's
// lower part; false for landmarks that are not finite.
bool skinPatchCentres(const detector::PointPair* points, detector::Point2f centres[3]);

// The skin of each face on a frame of four-byte pixels (rows stride bytes
// apart, red at byte redIndex: 0 for R,G,B,A, 2 for B,G,R,A). Each patch
// keeps its middle levels (no shadow, shine or stray hair), each face the
// patch nearest to its others (a fringe over the forehead or a hand on a
// cheek is outvoted). Faces without a patch on the frame are left out. out is
// emptied and filled, its capacity kept from frame to frame.
void measureSkin(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, int redIndex,
                 const std::vector<SkinFace>& faces, std::vector<SkinPatch>& out);

// The faces' skin followed over frames (light changes slowly; tracker noise
// must not flicker the skin): a face's new colour moves its kept colour part
// of the way, and a frame without faces keeps the last ones for a while.
class SkinReference {
public:
    void update(const std::vector<SkinPatch>& measured);
    const std::vector<SkinPatch>& patches() const { return patches_; }
    // The shader's "u_skinColor" for a frame of width x height pixels (the
    // frame measured): the places and reach of up to kMaxSkinFaces faces and
    // the span of their skin colours (see skin_likelihood.glsl for the
    // layout); all zero without faces.
    std::array<float, kSkinUniformFloats> uniform(uint32_t width, uint32_t height) const;

private:
    std::vector<SkinPatch> patches_;
    std::vector<SkinPatch> next_;  // update's scratch, kept for its capacity
    uint32_t framesWithout_ = 0;
};

}  // namespace nuvik
