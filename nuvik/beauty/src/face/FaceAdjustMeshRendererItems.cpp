// The mesh items of the face reshaping: loading, item strengths, batching and
// the uniforms of one "mesh" pass.
#include <algorithm>
#include <cmath>

#include "nuvik/base/src/MathConstants.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "nuvik/beauty/src/face/MeshItemMath.h"

namespace nuvik {

namespace {

// Unit of distortion lengths: 1/375 of the face width.
constexpr float kFaceWidthUnits = 375.0f;
// The position here is the index used by applyItemStrength and by both item lists, and the name
// forms the resource path, so reordering would attach strengths to the wrong item.
constexpr const char* kItemNames[FaceAdjustMeshRenderer::kItemCount] = {"basic3", "duanlian", "dayan"};
constexpr double kActiveDistortion = 0.001;
constexpr double kStrengthStep = 0.001;
// Multiplies in double, then holds the result within about 0.835 either way, which keeps the later
// tangents finite. A yaw of 20 degrees with gain 1.5 becomes 30 degrees; from about 32 degrees on
// it stays at the bound.
float clampTurn(float radians, double gain) {
    constexpr double bound = FaceAdjustMeshRenderer::kTurnBound;
    return static_cast<float>(std::min(bound, std::max(-bound, radians * gain)));
}

}  // namespace

// Appends, so both lists must be empty on entry for index i to mean item i. Stored strengths are
// not applied here: that takes a forced strength call afterwards, since an unforced one sees no
// change and returns.
void FaceAdjustMeshRenderer::loadMeshItems() {
    for (const char* name : kItemNames) {
        const std::string path = std::string("FilterResource/realtimefaceedit/") + name + ".rzq";
        templateItems_.push_back(std::make_shared<FaceMeshSingleItem>(path));
        // A separate object from the same path: working strengths are overwritten, while the
        // template must keep the loaded ones as the base for scaling.
        auto working = std::make_shared<FaceMeshSingleItem>(path);
        for (auto& d : working->distortions) {
            d->currentStrength = 0.0f;
        }
        workingItems_.push_back(std::move(working));
    }
    batchesStale_ = true;
}

void FaceAdjustMeshRenderer::setBasic3Strength(float v, bool force) {
    applyItemStrength(0, v, force);
}

void FaceAdjustMeshRenderer::setDuanlianStrength(float v, bool force) {
    applyItemStrength(1, v, force);
}

void FaceAdjustMeshRenderer::setDayanStrength(float v, bool force) {
    applyItemStrength(2, v, force);
}

void FaceAdjustMeshRenderer::applyItemStrength(int32_t index, float v, bool force) {
    // The stored value moves only when a change is applied, so slow drift is not lost: from 0.5,
    // calls with 0.5004 and 0.5008 are skipped and 0.5012 goes through.
    if (!force && std::fabs(double(itemStrengths_[index]) - v) < kStrengthStep) {
        return;
    }
    itemStrengths_[index] = v;
    if (templateItems_.size() < size_t(index) + 1) {
        return;  // applied when the items are loaded
    }
    const auto& from = templateItems_[index]->distortions;
    const auto& to = workingItems_[index]->distortions;
    for (size_t j = 0; j < from.size() && j < to.size(); ++j) {
        // Scales from the template, so repeated changes do not compound: a template strength of
        // 0.8 gives 0.4 at v = 0.5 and 0.8 again at v = 1.
        to[j]->currentStrength = v * from[j]->currentStrength;
        if (index == 0) {
            // prepareMeshPass prefers this value once it is above kUnset, while batchItems still
            // selects by currentStrength.
            to[j]->secondStrength = basicStrengthCurve(v) * from[j]->currentStrength;
        } else if (index == 1) {
            to[j]->direction = from[j]->direction;
        }
    }
    batchesStale_ = true;
}

void FaceAdjustMeshRenderer::batchItems(ItemList& list) {
    ItemList batches;
    auto batch = std::make_shared<FaceMeshSingleItem>();
    for (const auto& item : list) {
        for (const auto& d : item->distortions) {
            // The comparison is signed, so negative strengths are left out as well.
            if (double(d->currentStrength) < kActiveDistortion) {
                continue;
            }
            // The pointer is shared with the working item, so new strengths show through, but
            // membership does not follow them; hence batchesStale_.
            batch->distortions.push_back(d);
            if (batch->distortions.size() == size_t(kBatchSize)) {
                batches.push_back(std::move(batch));
                batch = std::make_shared<FaceMeshSingleItem>();
            }
        }
    }
    if (!batch->distortions.empty()) {
        batches.push_back(std::move(batch));
    }
    // With three items, 45 active distortions make 2 batches and replace the list; 70 make 3 and
    // leave it as it was, weak distortions included. With none active the list becomes empty.
    if (batches.size() < list.size()) {
        list = std::move(batches);
    }
}

void FaceAdjustMeshRenderer::prepareMeshPass(const FaceMeshSingleItem& batch, const FaceDetectorFeature& feature,
                                             float weight) {
    const int n = static_cast<int>(std::min(batch.distortions.size(), size_t(kMaxRecords)));
    const float W = feature.imageWidth;
    const float H = feature.imageHeight;
    const detector::PointPair* P = feature.getLandmarks(detector::SHAPE_95);
    const float yawRad = static_cast<float>(feature.getYaw() * kPi<double> / 180.0);
    const float pitchRad = static_cast<float>(feature.getPitch() * kPi<double> / 180.0);

    const FilterPoint chin = landmarkPoint(P, 9), ends[2] = {landmarkPoint(P, 0), landmarkPoint(P, 18)};
    const float faceW = pointDistance(ends[0], ends[1]);
    const FilterPoint brows = landmarkPoint(P, 84);
    // With the chin straight below the brows (larger y, same x) atan2 gives pi and roll is 2 pi,
    // so cosR is 1 and sinR about 0.
    const float roll = static_cast<float>(std::atan2(chin.x - brows.x, brows.y - chin.y) + kPi<double>);
    const FilterPoint axisA = toAspectNormalized(chin, {W, H});
    const FilterPoint axisB = toAspectNormalized(landmarkPoint(P, 89), {W, H});
    const float a = clampTurn(yawRad, 1.5), b = clampTurn(pitchRad, 1.4);
    const float tanA = std::tan(a), cosA = std::cos(a), tanB = std::tan(b), cosB = std::cos(b);
    const float cosR = std::cos(roll), sinR = std::sin(roll);
    const float unit = faceW / kFaceWidthUnits;

    // The records' reach in crop fractions, as the map shader places them.
    const float toCropX = 0.5f * std::min(1.0f, W / H), toCropY = 0.5f * std::min(1.0f, H / W);
    // Converts a radius measured in shorter sides to the square crop, whose side is the longer
    // one: at 1920x1080, 0.2 is 216 pixels, and 0.2 * 0.5625 = 0.1125 of 1920 is the same 216.
    const float radiusToCrop = std::min(W / H, H / W);
    // Starts inverted so that the first record sets all four sides; it stays inverted when no
    // record qualifies.
    meshRect_[0] = meshRect_[1] = 1.0f;
    meshRect_[2] = meshRect_[3] = 0.0f;
    for (int j = 0; j < n; ++j) {
        const FaceMetaDistortion& d = *batch.distortions[j];
        const int32_t t = d.distortion;
        float s = (d.secondStrength > FaceMetaDistortion::kUnset ? d.secondStrength : d.currentStrength) * weight;
        const FilterPoint anchor = landmarkPoint(P, d.position);
        DistortionPlacement place;
        place.ax = anchor.x;
        place.ay = anchor.y;
        place.r = faceW * d.radius / std::min(W, H) / kFaceWidthUnits;
        const float dxTurned = cosA * d.dx, dyTurned = cosB * d.dy;
        // Turns the foreshortened offset by the roll. For an upright, unturned face with unit 2,
        // dx = 10 and dy = 20 give ox = 20 and oy = -40: positive dy points up in the image.
        place.ox = (dyTurned * sinR + dxTurned * cosR) * unit;
        place.oy = (dxTurned * sinR - dyTurned * cosR) * unit;
        float dir = static_cast<float>(d.direction);
        if (t == 4 || t == 5) {
            // For types 4 and 5 direction is a landmark index, not an angle; the target offset
            // below is foreshortened and rolled like the record's own.
            const FilterPoint q = landmarkPoint(P, d.direction);
            const float tx = (d.targetDy * sinR * cosB + d.targetDx * cosR * cosA) * unit;
            const float ty = (d.targetDx * sinR * cosA - d.targetDy * cosR * cosB) * unit;
            dir = std::trunc(std::atan2(q.y + ty - place.ay - place.oy, q.x + tx - place.ax - place.ox));
            if (t == 5) {
                dir = std::trunc(static_cast<float>(dir + kPi<double>));
            }
        }
        if (t > 1 && place.r > 0) {
            // boundFix_ blends the edge fade with 1: a fade of 0.2 counts fully at 1, gives 0.6 at
            // 0.5 and has no effect at 0.
            const float e = edgeFadeMode_ == 1 ? edgeFadeFactor(place, feature) * boundFix_ + (1 - boundFix_) : 1.0f;
            const float g = angleFadeEnabled_ ? angleFadeFactor(d.position, tanA, tanB, yawFadeThreshold_) : 1.0f;
            s = ((g * strengthGain_) * e) * s;
        }
        const float X = 2 * (place.ax + place.ox) / W - 1;
        const float Y = 2 * (place.ay + place.oy) / H - 1;
        // Without yaw tanA is 0, so h vanishes and each record is written with 2.5.
        float h = pointLineDistance({X, Y * H / W}, axisA, axisB) * tanA;
        if ((Y - axisB.y) * (axisA.x - axisB.x) - (axisA.y - axisB.y) * (X - axisB.x) > 0) {
            h = -h;
        }
        float* record = itemUniforms_ + j * kRecordFloats;
        writeItemRecord(record, t, s, X, Y, place.r, dir, 2.5f + h);
        const float r = record[4] * radiusToCrop;
        if (t >= 1 && t <= 5 && r > 0) {
            const float cx = 0.5f + record[2] * toCropX, cy = 0.5f + record[3] * toCropY;
            meshRect_[0] = std::min(meshRect_[0], cx - r), meshRect_[2] = std::max(meshRect_[2], cx + r);
            meshRect_[1] = std::min(meshRect_[1], cy - r), meshRect_[3] = std::max(meshRect_[3], cy + r);
        }
    }

    // The fifth value is 0 only for the frame's first map pass, so both pass counts must be
    // current before this call.
    const float param[8] = {H / W, roll, a, b, meshPassCount_ + adjustPassCount_ == 0 ? 0.0f : 1.0f, float(kMapSize), float(kMapSize),
                            meshPassParam_};
    meshRenderer_->setFloatArray("u_param", param, 8);
    meshRenderer_->setVec4("u_itemCount", float(n), 0.0f, 0.0f, 0.0f);
    // The whole array goes up, but only the first n records belong to this batch; later ones may
    // hold values from earlier calls, which is why u_itemCount is set.
    meshRenderer_->setFloatArray("u_item", itemUniforms_, kMaxRecords * kRecordFloats);
}

}  // namespace nuvik
