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

// Around an eye, for its level without a measured skin patch: rings of
// samples from 1.4 to 2.2 half widths out (lid, cheek, temple, the nose's
// side and part of the brow); the level is the one this share of them is
// darker than, most of the skin's and none of a highlight's.
constexpr int kAroundAngles = 24;
constexpr int kAroundRings = 3;
constexpr float kAroundShare = 0.9f;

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

// The frame's pixel (x, y) at (along, across) half widths in an opening's
// frame (FaceOffMeshRenderer::openingFrame), its landmarks' pixels scaled by
// (sx, sy).
std::array<float, 2> pixelOf(const float frame[8], float along, float across, float sx, float sy) {
    // The axis and the normal per half width, times the half width squared:
    // one half width along each.
    const float half2 = 1.0f / (frame[2] * frame[2] + frame[3] * frame[3]);
    return {(frame[0] + (along * frame[2] + across * frame[4]) * half2) * sx,
            (frame[1] + (along * frame[3] + across * frame[5]) * half2) * sy};
}

// The level of an eye's surroundings (luma 0..1): most of them is skin,
// the brow and lashes are the darker share. The ring in pixels of a
// detection image scaled by (sx, sy) to the frame; 0 without an opening.
float levelAround(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, int redIndex,
                  const detector::PointPair ring[FollowedOutline::kPoints], float sx, float sy) {
    float frame[8];
    if (!FaceOffMeshRenderer::openingFrame(ring, lm::EYE_OUTER, lm::EYE_INNER, lm::EYE_LOWER_MID, lm::EYE_UPPER_MID,
                                           frame)) {
        return 0.0f;
    }
    std::array<float, kAroundAngles * kAroundRings> levels{};
    size_t count = 0;
    for (int r = 0; r < kAroundRings; ++r) {
        const float radius = 1.4f + 0.4f * float(r);
        for (int a = 0; a < kAroundAngles; ++a) {
            const float angle = 6.2831853f * (float(a) + 0.5f * float(r)) / float(kAroundAngles);
            const auto [x, y] = pixelOf(frame, radius * std::cos(angle), radius * std::sin(angle), sx, sy);
            if (!(x >= 0.0f && y >= 0.0f && x < float(width) && y < float(height))) continue;
            const uint8_t* p = pixels + size_t(y) * stride + size_t(x) * 4;
            levels[count++] = (0.299f * p[redIndex] + 0.587f * p[1] + 0.114f * p[2 - redIndex]) / 255.0f;
        }
    }
    if (count == 0) return 0.0f;
    const auto at = levels.begin() + std::ptrdiff_t(float(count - 1) * kAroundShare);
    std::nth_element(levels.begin(), at, levels.begin() + std::ptrdiff_t(count));
    return *at;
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
    // The brightest of the rows across the opening, per step along it.
    std::array<float, kSteps> profile{};
    float darkest = 2.0f;
    int at = 0;
    for (int i = 0; i < kSteps; ++i) {
        const float along = float(i - kSteps / 2) * 0.1f;
        for (int r = 0; r < kRows; ++r) {
            const float across = frame[6] + float(r - kRows / 2) * 0.5f * frame[7];
            const auto [x, y] = pixelOf(frame, along, across, sx, sy);
            profile[size_t(i)] = std::max(profile[size_t(i)], greenAt(pixels, width, height, stride, x, y));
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

void EyeOpenings::update(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride, int redIndex,
                         const std::vector<SkinFace>& faces, const std::vector<SkinPatch>& skin) {
    next_.clear();
    for (const SkinFace& face : faces) {
        if (!face.points || width == 0 || height == 0 || !(face.detectWidth > 0) || !(face.detectHeight > 0)) continue;
        // The skin's level: the brightest of the patches that agree.
        const auto patch = std::find_if(skin.begin(), skin.end(), [&](const SkinPatch& p) { return p.id == face.id; });
        float level = 0.0f;
        for (int i = 0; patch != skin.end() && i < patch->count; ++i) {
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
            // Without a measured patch, the eye's own surroundings.
            const float against =
                patch != skin.end() ? level : levelAround(pixels, width, height, stride, redIndex, ring, sx, sy);
            const float measured = eyeContrast(pixels, width, height, stride, ring, sx, sy, against);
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
