#include "tests/nuvik/beauty/face/ReshapeProbe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/HostFaces.h"
#include "tests/support/EngineFixture.h"

namespace reshape_test {

namespace {

// The engine's detection image: a quarter of the frame, but at least 180
// pixels on the shorter side.
float detectionScale(uint16_t width, uint16_t height) {
    const float shorter = std::min(width, height);
    return int(shorter / 4) < 180 ? 180.0f / shorter : 0.25f;
}
// Each coordinate is carried by two triangle waves of two levels a pixel
// (period 255 pixels), a quarter period apart: continuous, so a filtered read
// between two pixels still decodes to the point between, and wherever one
// wave is near its turn (where filtering cuts it) the other is not.
constexpr int kSlope = 2;
constexpr int kQuarter = 128;  // levels

uint8_t wave(int level) {
    const int t = ((level % 510) + 510) % 510;
    return static_cast<uint8_t>(t <= 255 ? t : 510 - t);
}

// The coordinates within 100 pixels of `near` where the wave with phase
// `offset` (levels) reads `level`.
std::vector<float> solutions(float level, int offset, float near) {
    std::vector<float> out;
    const int k0 = int(std::floor((kSlope * (near - 100) + offset) / 510.0f)) - 1;
    for (int k = k0; k <= k0 + 3; ++k) {
        for (float t : {510.0f * k + level, 510.0f * k + 510.0f - level}) {
            const float x = (t - offset) / kSlope;
            if (std::fabs(x - near) <= 100) out.push_back(x);
        }
    }
    return out;
}

// The coordinate near `near` that both waves agree on, read from the wave
// further from its turns.
float unwave(uint8_t first, uint8_t second, float near) {
    float best = near, bestGap = 1e30f;
    const bool useFirst = std::abs(first - 127.5f) < std::abs(second - 127.5f);
    for (float a : solutions(first, 0, near)) {
        for (float b : solutions(second, kQuarter, near)) {
            const float gap = std::fabs(a - b) + 1e-3f * std::fabs(a - near);
            if (gap < bestGap) bestGap = gap, best = useFirst ? a : b;
        }
    }
    return best;
}

}  // namespace

EffectParam sliderParam(uint32_t id, float value) { return lumora_test::effect(LUMORA_EFFECT_RESHAPE | id, value); }

EffectParam itemParam(uint32_t index, float value) {
    return lumora_test::effect(LUMORA_EFFECT_MESH_ITEM | index, value);
}


std::string groupPhotoFolder() {
    const std::string folder = LUMORA_FACE_PHOTO_DIR;
    if (!std::ifstream(folder + "/sample1.faces.json")) {
        std::cout << "group photos absent at " << folder << ": their faces are not tested\n";
        return "";
    }
    return folder;
}

detector::TrackedFaceRecord movedFace(detector::TrackedFaceRecord face, float s, float dx, float dy) {
    for (auto& p : face.points) {
        p[0] = p[0] * s + dx;
        p[1] = p[1] * s + dy;
    }
    face.box[0] = int32_t(face.box[0] * s + dx);
    face.box[1] = int32_t(face.box[1] * s + dy);
    face.box[2] = int32_t(face.box[2] * s);
    face.box[3] = int32_t(face.box[3] * s);
    return face;
}

bool ReshapeProbe::start(uint16_t width, uint16_t height) {
    width_ = width;
    height_ = height;
    info_ = ImageInfo{width, width, height, height, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    if (lumora_engine_create_handle(&handle_, &info_, LUMORA_BUILD_RESOURCE_DIR) != LUMORA_OK) {
        handle_ = nullptr;
        return false;
    }
    in_.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &in_[(size_t(y) * width + x) * 4];
            p[0] = wave(kSlope * x);
            p[1] = wave(kSlope * y);
            p[2] = wave(kSlope * x + kQuarter);
            p[3] = wave(kSlope * y + kQuarter);
        }
    }
    out_ = in_;
    return true;
}

ReshapeProbe::~ReshapeProbe() {
    if (handle_ != nullptr) {
        lumora_engine_set_tracked_faces(nullptr, 0);
        lumora_engine_destroy_handle(handle_);
    }
}

void ReshapeProbe::setFaces(const std::vector<detector::TrackedFaceRecord>& faces) {
    const float scale = detectionScale(width_, height_);
    std::vector<detector::TrackedFaceRecord> scaled;
    for (const auto& face : faces) scaled.push_back(movedFace(face, scale, 0.0f, 0.0f));
    records_ = lumora_test::hostRecords(scaled);
    lumora_engine_set_tracked_faces(records_.empty() ? nullptr : records_.data(),
                                    int(records_.size() / LUMORA_TRACKED_FACE_STRIDE));
}

void ReshapeProbe::run(const std::vector<EffectParam>& params) {
    ASSERT_EQ(lumora_engine_run(handle_, out_.data(), in_.data(), &info_, params.data(), int(params.size())),
              LUMORA_OK);
}

void ReshapeProbe::settle(const std::vector<EffectParam>& params) {
    for (int i = 0; i < 3; ++i) run(params);
}

Point ReshapeProbe::sourceAt(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &out_[(size_t(y) * width_ + x) * 4];
    return {unwave(p[0], p[2], float(x)), unwave(p[1], p[3], float(y))};
}

Point ReshapeProbe::whereWent(const Point& s) const {
    // The output pixel that shows the point nearest to s...
    int bx = int(std::lround(s.x)), by = int(std::lround(s.y));
    float best = 1e30f;
    for (int y = int(s.y) - 40; y <= int(s.y) + 40; ++y) {
        for (int x = int(s.x) - 40; x <= int(s.x) + 40; ++x) {
            const Point p = sourceAt(x, y);
            const float d = std::hypot(p.x - s.x, p.y - s.y);
            if (d < best) best = d, bx = x, by = y;
        }
    }
    // ...then the map output -> input fitted as affine over the 7x7 pixels
    // around it (the colours are whole levels), and solved for s.
    double sxx = 0, syy = 0, n = 0;
    double ax[3] = {0, 0, 0}, ay[3] = {0, 0, 0};
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const Point p = sourceAt(bx + dx, by + dy);
            sxx += dx * dx, syy += dy * dy, n += 1;
            const double basis[3] = {1.0, double(dx), double(dy)};
            for (int k = 0; k < 3; ++k) ax[k] += basis[k] * p.x, ay[k] += basis[k] * p.y;
        }
    }
    // The window is symmetric: the normal equations are diagonal.
    const double cx = ax[0] / n, jxx = ax[1] / sxx, jxy = ax[2] / syy;
    const double cy = ay[0] / n, jyx = ay[1] / sxx, jyy = ay[2] / syy;
    const double det = jxx * jyy - jxy * jyx;
    if (std::fabs(det) < 1e-6) {
        return {float(bx), float(by)};
    }
    const double rx = s.x - cx, ry = s.y - cy;
    return {float(bx + (jyy * rx - jxy * ry) / det), float(by + (-jyx * rx + jxx * ry) / det)};
}

int ReshapeProbe::changedPixels(int x0, int y0, int x1, int y1) const {
    int changed = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
            const size_t i = (size_t(y) * width_ + x) * 4;
            changed += std::memcmp(&out_[i], &in_[i], 4) != 0;
        }
    }
    return changed;
}

}  // namespace reshape_test
