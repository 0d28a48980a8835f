// EyeOpening: whether each eye of a face shows open, judged on the host's
// frame before upload and followed over frames. Judged anew on every frame,
// an eye whose iris stands little from its white switched its brightening on
// and off with half a pixel of tracker noise; followed, its judgement moves
// only when the eye does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "nuvik/beauty/src/SkinReference.h"
#include "nuvik/beauty/src/cosmetic/FollowedOutline.h"

namespace nuvik {

// How far, along an eye's opening from corner to corner, the iris is darker
// than the white on both of its sides, or the white (of an iris turned
// toward a corner) brighter than the iris on one side and the corner's
// shadow on the other, whichever is more, against the skin's level (luma
// 0..1), on a frame of four-byte pixels (green at byte 1, rows stride bytes
// apart), the eye's ring in pixels of a detection image scaled by (sx, sy)
// to the frame: 0.15 and more on an open eye, under 0.13 on a closed eye
// (lashes, liner, a painted or bare lid) or an opening that the landmarks
// put on the skin beside the eye, which darken at most toward one end. Both
// steps are sought between the corners, where the lashes meet; green keeps
// a pupil that the flash turned red dark. -1 for a ring without an opening.
float eyeContrast(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride,
                  const detector::PointPair ring[FollowedOutline::kPoints], float sx, float sy, float level);

// One face's eyes as followed (A, B): the face's id, each eye's ring (in the
// landmarks' pixels) and contrast smoothed over frames, whether it counts as
// open, and its brightening weight 0..1.
struct EyesShown {
    int32_t id = 0;
    std::array<FollowedOutline, 2> followed;
    detector::PointPair rings[2][FollowedOutline::kPoints] = {};
    std::array<float, 2> contrast = {};
    std::array<bool, 2> open = {};
    std::array<float, 2> weight = {};
};

// The faces' eyes followed over frames by face id: each ring follows the
// tracker's (FollowedOutline), a contrast moves the kept one part of the
// way, an eye opens above one contrast and closes only below a lower one,
// and its weight eases toward its judgement. A face not measured on a frame
// is forgotten; found again, it starts from what it shows.
class EyeOpenings {
public:
    // Measures the faces' eyes on a frame as eyeContrast reads it (red at
    // byte redIndex), each against its skin as measureSkin found it, or
    // where it found none against the level of the eye's surroundings. A
    // face without landmarks is not judged.
    void update(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, int redIndex,
                const std::vector<SkinFace>& faces, const std::vector<SkinPatch>& skin);
    void reset() { eyes_.clear(); }
    const std::vector<EyesShown>& eyes() const { return eyes_; }

private:
    std::vector<EyesShown> eyes_;
    std::vector<EyesShown> next_;  // update's scratch, kept for its capacity
};

}  // namespace nuvik
