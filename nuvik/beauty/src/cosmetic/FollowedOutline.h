// FollowedOutline: a feature's outline of eight landmarks (the inner lips, an
// eye's ring) followed over frames. What an opening decides (teeth shown, an
// eye brightened) swings by half with half a pixel of tracker noise on a
// small face; followed, the outline moves only part of the way while it moves
// little, and at once when the face moves or the feature opens or closes.
#pragma once

#include "nuvik/detector/src/Point2f.h"

namespace nuvik {

class FollowedOutline {
public:
    static constexpr int kPoints = 8;
    // Moves the kept outline toward points (in the landmarks' pixels) and
    // writes it back into them; the first call keeps points as they are.
    // False, nothing changed, for points that are not finite.
    bool follow(detector::PointPair points[kPoints]);
    // The kept outline around its middle.
    const detector::PointPair* around() const { return around_; }

private:
    bool started_ = false;
    // The outline's middle, and each point around it.
    detector::PointPair middle_ = {};
    detector::PointPair around_[kPoints] = {};
};

}  // namespace nuvik
