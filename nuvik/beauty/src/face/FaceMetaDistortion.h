// FaceMetaDistortion: one local distortion of a mesh item, anchored on a
// landmark of the 95-point set. Lengths are in 1/375 of the face width (the
// distance between the contour ends 0 and 18). Shared between an item and the
// batches cut from it.
#pragma once

#include <cstdint>

namespace nuvik {

struct FaceMetaDistortion {
    // Marks secondStrength as unset.
    static constexpr float kUnset = -99999.0f;

    float strength = 0.0f;         // as the document gives it
    float currentStrength = 0.0f;  // in use; the item strength rewrites it in working copies
    float secondStrength = kUnset;  // the "basic3" curve's strength, when set
    float radius = 0.0f;
    // Kind 1: degrees from the face's eye line (0 toward side B, 90 toward the
    // chin); kinds 4 and 5: the index of the target landmark.
    int32_t direction = 0;
    // 1 push along direction, 2 enlarge, 3 shrink, 4 pull toward and 5 push
    // away from the target; 0 or less: none.
    int32_t distortion = 0;
    int32_t position = 0;          // anchor landmark
    float dx = 0.0f;               // centre offset from the anchor
    float dy = 0.0f;
    float targetDx = 0.0f;         // target offset from the second landmark
    float targetDy = 0.0f;
};

}  // namespace nuvik
