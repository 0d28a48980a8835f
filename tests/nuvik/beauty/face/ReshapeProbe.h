// Face reshaping seen through the C interface with a coordinate frame: each
// pixel's colour encodes its own position, so the output tells for every
// pixel which point of the input it shows, and so where every landmark went.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumora_engine.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/detector/src/TrackedFaceRecord.h"

namespace reshape_test {

using Point = nuvik::FilterPoint;

EffectParam sliderParam(uint32_t id, float value);
EffectParam itemParam(uint32_t index, float value);

// The folder of the group photos, empty (with a message) when it is absent.
std::string groupPhotoFolder();

// A face's record moved by (dx, dy) and scaled by s about the origin.
detector::TrackedFaceRecord movedFace(detector::TrackedFaceRecord face, float s, float dx, float dy);

class ReshapeProbe {
public:
    // An engine for a coordinate frame of width x height; false (and the
    // reason) when there is no renderer.
    bool start(uint16_t width, uint16_t height);
    ~ReshapeProbe();

    // The faces, in frame pixels (the probe scales them to the detection image).
    void setFaces(const std::vector<detector::TrackedFaceRecord>& faces);
    // One frame; the output is kept for the readers below.
    void run(const std::vector<EffectParam>& params);
    // Enough frames for the chain to link the member and the faces to settle.
    void settle(const std::vector<EffectParam>& params);

    // The input point that output pixel (x, y) shows.
    Point sourceAt(int x, int y) const;
    // Where the content of input point s went (sub-pixel, from the pixels
    // around the best match).
    Point whereWent(const Point& s) const;
    // Pixels whose colour differs from the input in a rectangle.
    int changedPixels(int x0, int y0, int x1, int y1) const;
    const std::vector<uint8_t>& output() const { return out_; }
    const std::vector<uint8_t>& input() const { return in_; }
    uint16_t width() const { return width_; }
    uint16_t height() const { return height_; }

private:
    void* handle_ = nullptr;
    ImageInfo info_{};
    uint16_t width_ = 0, height_ = 0;
    std::vector<uint8_t> in_, out_, records_;
};

}  // namespace reshape_test
