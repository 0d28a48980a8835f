#include "nuvik/beauty/src/cosmetic/EyeOpening.h"

#include <algorithm>
#include <cmath>

#include "nuvik/beauty/src/cosmetic/FaceOffMeshRenderer.h"
#include "nuvik/detector/src/LandmarkIndex.h"

namespace nuvik {

namespace {

namespace lm = detector::lm;

// Steps along the opening, a tenth of its half width apart, and the rows
// across it, a quarter of its height apart.
constexpr int kSteps = 17;
constexpr int kRows = 3;
// Share of a new contrast per frame; the contrast above which an eye opens
// and below which it closes again, and the one a face found is judged by;
// the weight's change per frame.
constexpr float kFollow = 0.3f;
constexpr float kOpens = 0.2f;
constexpr float kCloses = 0.1f;
constexpr float kOpenFound = 0.14f;
constexpr float kEase = 0.25f;

// Green at (x, y) in pixels of the frame, between its pixels' centres.
float greenAt(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, float x, float y) {
    x = std::clamp(x - 0.5f, 0.0f, float(width - 1));
    y = std::clamp(y - 0.5f, 0.0f, float(height - 1));
    const uint32_t x0 = uint32_t(x), y0 = uint32_t(y);
    const uint32_t x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    const auto g = [&](uint32_t px, uint32_t py) { return float(pixels[size_t(py) * stride + px * 4 + 1]); };
    const float top = g(x0, y0) + (g(x1, y0) - g(x0, y0)) * fx;
    const float bottom = g(x0, y1) + (g(x1, y1) - g(x0, y1)) * fx;
    return (top + (bottom - top) * fy) / 255.0f;
}

}  // namespace

float eyeContrast(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride,
                  const detector::PointPair ring[FollowedOutline::kPoints], float sx, float sy, float level) {
    float frame[8];
    if (!FaceOffMeshRenderer::openingFrame(ring, lm::EYE_OUTER, lm::EYE_INNER, lm::EYE_LOWER_MID, lm::EYE_UPPER_MID,
                                           frame) ||
        frame[7] <= 0.0f) {
        return -1.0f;
    }
    // The axis and the normal per half width, times the half width squared:
    // one half width along each.
    const float half2 = 1.0f / (frame[2] * frame[2] + frame[3] * frame[3]);
    // The brightest of the rows across the opening, per step along it.
    std::array<float, kSteps> profile{};
    float darkest = 2.0f;
    int at = 0;
    for (int i = 0; i < kSteps; ++i) {
        const float along = float(i - kSteps / 2) * 0.1f;
        for (int r = 0; r < kRows; ++r) {
            const float across = frame[6] + float(r - kRows / 2) * 0.5f * frame[7];
            const float x = frame[0] + (along * frame[2] + across * frame[4]) * half2;
            const float y = frame[1] + (along * frame[3] + across * frame[5]) * half2;
            profile[size_t(i)] = std::max(profile[size_t(i)], greenAt(pixels, width, height, stride, x * sx, y * sy));
        }
        // The iris lies between the corners, where the lashes meet.
        if (i >= 3 && i <= kSteps - 4 && profile[size_t(i)] < darkest) {
            darkest = profile[size_t(i)];
            at = i;
        }
    }
    const float before = *std::max_element(profile.begin(), profile.begin() + at + 1);
    const float after = *std::max_element(profile.begin() + at, profile.end());
    // An iris turned toward a corner leaves white on one side only: there
    // the white stands above the iris on one side and above the shadowed
    // corner on the other. The brightest such step, between the corners.
    float white = 0.0f;
    for (int i = 3; i <= kSteps - 4; ++i) {
        const float toA = *std::min_element(profile.begin(), profile.begin() + i + 1);
        const float toB = *std::min_element(profile.begin() + i, profile.end());
        white = std::max(white, profile[size_t(i)] - std::max(toA, toB));
    }
    return std::max(std::min(before, after) - darkest, white) / std::max(level, 0.04f);
}

void EyeOpenings::update(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride,
                         const std::vector<SkinFace>& faces, const std::vector<SkinPatch>& skin) {
    next_.clear();
    for (const SkinFace& face : faces) {
        const auto patch = std::find_if(skin.begin(), skin.end(), [&](const SkinPatch& p) { return p.id == face.id; });
        if (patch == skin.end() || !face.points || width == 0 || height == 0) continue;
        // The skin's level: the brightest of the patches that agree.
        float level = 0.0f;
        for (int i = 0; i < patch->count; ++i) {
            const auto& c = patch->colours[size_t(i)];
            level = std::max(level, 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]);
        }
        const float sx = float(width) / face.detectWidth, sy = float(height) / face.detectHeight;
        const auto kept = std::find_if(eyes_.begin(), eyes_.end(), [&](const EyesShown& e) { return e.id == face.id; });
        const bool found = kept == eyes_.end();
        next_.push_back(found ? EyesShown{} : *kept);
        EyesShown& eyes = next_.back();
        eyes.id = face.id;
        for (size_t k = 0; k < 2; ++k) {
            detector::PointPair* ring = eyes.rings[k];
            const int first = k == 0 ? lm::EYE_A : lm::EYE_B;
            for (int i = 0; i < FollowedOutline::kPoints; ++i) {
                ring[i][0] = face.points[first + i][0], ring[i][1] = face.points[first + i][1];
            }
            eyes.followed[k].follow(ring);
            const float measured = eyeContrast(pixels, width, height, stride, ring, sx, sy, level);
            if (found) {
                eyes.contrast[k] = measured;
                eyes.open[k] = measured >= kOpenFound;
                eyes.weight[k] = eyes.open[k] ? 1.0f : 0.0f;
                continue;
            }
            eyes.contrast[k] += (measured - eyes.contrast[k]) * kFollow;
            eyes.open[k] = eyes.contrast[k] > (eyes.open[k] ? kCloses : kOpens);
            const float target = eyes.open[k] ? 1.0f : 0.0f;
            eyes.weight[k] += std::clamp(target - eyes.weight[k], -kEase, kEase);
        }
    }
    eyes_.swap(next_);
}

}  // namespace nuvik
