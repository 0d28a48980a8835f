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

// An ellipse in a face's own frame (SkinOutline): centre (u, v) and radii
// (ru along u, rv along v), pixels of the frame measured.
struct SkinEllipse {
    float u, v, ru, rv;
};

// Where a face's skin lies, from its landmarks, in the face's own frame: u
// across the face from side A to side B along the eyes, v up the face, both
// in pixels of the frame measured from the midpoint of the eye centres
// (origin x, y; unit axes right and up in the frame). Colour alone cannot
// part blond hair, pale brows or lips in soft light from skin of the same
// hue; these bounds can. face: skin lies within the ellipse of the face's
// sides (its contour's extent along u) and its forehead's top (rv up from
// the eyes; hair or background beyond), and below the eyes within the
// ellipse of the same sides down to a little past the chin (down); mouth and
// eyes (each eye with its brow) lie outside the skin. nose: the lower nose
// with its wings and tip, where smoothing holds back (a soft face's nostrils
// and wings stand out of its skin no more than its blotches do).
struct SkinOutline {
    float x, y;
    float rightX, rightY, upX, upY;
    SkinEllipse face, mouth, nose;
    float down;
    std::array<SkinEllipse, 2> eyes;
    float feather;  // how far past a feature's ellipse skin returns, pixels
};

// The outline of a face whose landmarks are in pixels of a detection image
// scaled by (sx, sy) to the frame measured.
SkinOutline skinOutline(const detector::PointPair* points, float sx, float sy);

// A face's outer bound as the shaders read it: U across the face and V up
// it, each affine in the pixel's place (x, y and constant terms, pixels of
// the outline's frame) and scaled so that the nearness 3.333 - U² -
// max(V, V * top)² is full within 0.84 of the bound and none beyond it; top
// makes V above the eyes the place against the forehead's top (hair or
// background beyond).
struct OutlineBound {
    std::array<float, 3> across, up;
    float top;
};
OutlineBound outlineBound(const SkinOutline& outline);

// One face's skin: the colours (R, G, B 0..1) of its patches that agree
// (light from two sides leaves the cheeks apart; a patch on hair, paint or a
// hand is left out), count of them, their grain (the median step of luma
// from a pixel to the next one right plus down, against the level, on those
// patches: about 0.01 on a soft or blurred face, 0.02 to 0.03 on most, 0.05
// and more on coarse skin or a grainy picture), and where they hold (centre
// and radius in pixels of the frame measured), with each colour's own place
// (x, y in the same pixels), the face's outline and its id (SkinFace's).
struct SkinPatch {
    std::array<std::array<float, 3>, 3> colours;
    int count;
    float grain;
    float x, y, radius;
    std::array<std::array<float, 2>, 3> places;
    SkinOutline outline;
    // How far tone's bound on each side (A, B) lies inside the outline's:
    // what U is multiplied by there (0 where the side's outer cheek shows
    // skin; more where strands of hair hang over it, see measureSkin).
    std::array<float, 2> toneSides{};
    int32_t id = 0;
};

// Faces the smoothing suite finds skin near; it judges skin on all of them
// against the span of their colours, with each face's own red bound.
constexpr size_t kMaxSkinFaces = 4;
// The uniform's rows: those of the skin's judgement ("u_skinColor"), then
// those of each face's nose (the smoothing suite's "u_skinNose") and of
// where its tone's bound lies on each side ("u_skinSides").
constexpr size_t kSkinColorRows = 28;
constexpr size_t kSkinNoseRows = 5;
constexpr size_t kSkinSideRows = 2;
constexpr size_t kSkinUniformFloats = (kSkinColorRows + kSkinNoseRows + kSkinSideRows) * 4;

// One face: its landmarks (indices 0..89 of either set are read) and the
// host's box of it (x, y, width, height; none when not positive) in pixels of
// a detection image of (detectWidth, detectHeight), and the tracker's id.
struct SkinFace {
    const detector::PointPair* points;
    float detectWidth;
    float detectHeight;
    std::array<float, 4> box;
    int32_t id = 0;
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
    // Forgets the faces: the next update starts from what it measures.
    void reset();
    const std::vector<SkinPatch>& patches() const { return patches_; }
    // The shader's "u_skinColor" for a frame of width x height pixels (the
    // frame measured): the places and reach of up to kMaxSkinFaces faces and
    // the span of their skin colours (see skin_likelihood.glsl for the
    // layout), then the rows of their noses (see smooth_suite.glsl); all
    // zero without faces.
    std::array<float, kSkinUniformFloats> uniform(uint32_t width, uint32_t height) const;

private:
    std::vector<SkinPatch> patches_;
    std::vector<SkinPatch> next_;  // update's scratch, kept for its capacity
    uint32_t framesWithout_ = 0;
};

}  // namespace nuvik
