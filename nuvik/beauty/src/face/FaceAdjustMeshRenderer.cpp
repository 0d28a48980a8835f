#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/beauty/src/face/DisplacementMapPass.h"
#include "nuvik/beauty/src/face/ReshapeSlots.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

#define NUVIK_LOG_SOURCE "nuvik/beauty/src/face/FaceAdjustMeshRenderer"

namespace nuvik {

namespace {

// A slider or item strength above this takes part.
constexpr double kActive = 0.01;
// Render target, filtered linearly and clamped on U, V and W.
constexpr uint64_t kMapFlags = BGFX_TEXTURE_RT | BGFX_SAMPLER_UVW_CLAMP;
// The reference size of "u_stepSize": 480 pixels on the longer side.
constexpr float kStepReference = 480.0f;
constexpr int kLandmarks = 95;

bool anySliderActive(const FaceAdjustMeshRenderer::SliderMap& sliders) {
    // The magnitude counts because some sliders are stored with a sign: -0.5 is active, and an
    // empty map is not.
    return std::any_of(sliders.begin(), sliders.end(),
                       [](const auto& entry) { return std::fabs(double(entry.second)) > kActive; });
}

// A value that is not a number would pass the clamps below and spread
// through the displacement maps over the whole face: it is taken as 0, the
// neutral value, and the host hears of it once.
float neutralIfNotANumber(float value, const char* what, int32_t id) {
    if (!std::isnan(value)) {
        return value;
    }
    FailureLog::instance().report(what, std::to_string(id), "not a number, taken as 0");
    return 0.0f;
}

}  // namespace

FaceAdjustMeshRenderer::FaceAdjustMeshRenderer(fusion::FusionEngine* engine, const std::string& name)
    : fusion::SimpleRenderer(engine, name, "vs_face_adjust_total_pass2", "fs_face_adjust_total_pass2",
                             fusion::kEffectsView),
      adjustRenderer_(std::make_shared<DisplacementMapPass>(engine, "adjust", "vs_face_adjust_total_pass1",
                                                               "fs_face_adjust_total_pass1",
                                                               fusion::kFirstDisplacementMapView)),
      meshRenderer_(std::make_shared<DisplacementMapPass>(engine, "mesh", "vs_face_mesh_v3", "fs_face_mesh_v3",
                                                             fusion::kFirstDisplacementMapView)) {
    regionLayout_.begin(bgfx::RendererType::Noop)
        .add(bgfx::Attrib::Position, 2, bgfx::AttribType::Float, false, false)
        .add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float, false, false)
        .end();
    static constexpr uint16_t kQuad[6] = {0, 1, 2, 1, 3, 2};
    for (int face = 0; face < kMaxFaceRegions; ++face) {
        for (int corner = 0; corner < 4; ++corner) {
            float* v = regionVertices_ + (face * 4 + corner) * 4;
            v[0] = float(corner % 2);
            v[1] = float(corner / 2);
            v[2] = float(face);
        }
        for (int k = 0; k < 6; ++k) {
            regionIndices_[face * 6 + k] = static_cast<uint16_t>(face * 4 + kQuad[k]);
        }
    }
}

FaceAdjustMeshRenderer::~FaceAdjustMeshRenderer() {
    // Gives the maps back even if the host never released the renderer; after an earlier release()
    // the lists are empty and nothing is returned twice.
    release();
}

void FaceAdjustMeshRenderer::setReshapeParam(int32_t type, float value) {
    value = neutralIfNotANumber(value, "cannot use reshape slider", type);
    // Ids the table does not list reach here only from inside: kept as 0..1.
    const EffectEntry* entry = findEffect(LUMORA_EFFECT_RESHAPE, static_cast<uint32_t>(type));
    const float stored = entry ? storedEffectValue(*entry, value) : std::max(std::min(value, 1.0f), 0.0f);
    reshapeParams_[type] = stored;
}

void FaceAdjustMeshRenderer::setItemStrength(int32_t index, float value) {
    const EffectEntry* entry = index >= 0 ? findEffect(LUMORA_EFFECT_MESH_ITEM, uint32_t(index)) : nullptr;
    if (entry != nullptr && index < kItemCount) {
        const float v = neutralIfNotANumber(value, "cannot use mesh item strength", index);
        applyItemStrength(index, clampEffect(*entry, v), false);
    }
}

void FaceAdjustMeshRenderer::setFaces(const FaceList& faces) {
    if (&faces != &faces_) {
        faces_ = faces;
    }
}

bool FaceAdjustMeshRenderer::needRender() {
    // Item strengths are clamped to 0..1 by setItemStrength, so no magnitude is taken here, unlike
    // for the sliders.
    const bool items = std::any_of(itemStrengths_, itemStrengths_ + kItemCount,
                                   [](float s) { return double(s) > kActive; });
    return items || anySliderActive(reshapeParams_);
}

bool FaceAdjustMeshRenderer::init() {
    NUVIK_LOG(LOG_LEVEL_INFO, 40, "nuvik::FaceAdjustMeshRenderer::init", "FaceAdjustMeshRenderer::init()");
    fusion::SimpleRenderer::init();
    adjustRenderer_->init();
    meshRenderer_->init();
    setVertices(regionVertices_, sizeof(regionVertices_), regionLayout_, regionIndices_, sizeof(regionIndices_), 0, 0);
    if (displacementMap_ == nullptr) {
        displacementMap_ = acquireDisplacementMap();
    }
    initBound();
    loadMeshItems();
    setBasic3Strength(itemStrengths_[0], true);
    setDuanlianStrength(itemStrengths_[1], true);
    setDayanStrength(itemStrengths_[2], true);
    return true;
}

fusion::FrameBuffer* FaceAdjustMeshRenderer::acquireDisplacementMap() {
    fusion::TextureOptions options;
    options.format = bgfx::TextureFormat::RG16F;
    options.flags = kMapFlags;
    return fusion::FrameBufferPool::getInstance().acquire(kMapSize, kMapSize, options, false);
}

void FaceAdjustMeshRenderer::release() {
    if (isInitialised()) {
        NUVIK_LOG(LOG_LEVEL_INFO, 18, "nuvik::FaceAdjustMeshRenderer::release", "FaceAdjustMeshRenderer::release()");
    }
    templateItems_.clear();
    workingItems_.clear();
    batchedItems_.clear();
    batchesStale_ = true;
    adjustRenderer_->release();
    meshRenderer_->release();
    releaseBound();
    if (displacementMap_ != nullptr) {
        displacementMap_->release();
        displacementMap_ = nullptr;
    }
    imageSize_ = {0.0f, 0.0f};
    // Persons and faces left here would warp their old places when the
    // member is linked again, maybe for another frame size.
    forgetFaces();
    fusion::SimpleRenderer::release();
}

void FaceAdjustMeshRenderer::forgetFaces() {
    people_.clear();
    faces_.clear();
    frameFaces_.clear();
    frameWeights_.clear();
    meshEntries_.clear();
    faceRegionCount_ = 0;
}

void FaceAdjustMeshRenderer::render() {
    drawEnabled_ = true;
    const uint32_t frameWidth = output_ ? output_->width() : 0, frameHeight = output_ ? output_->height() : 0;
    if (freshPeople_ || frameWidth != frameWidth_ || frameHeight != frameHeight_) {
        // A person of another frame size would be drawn at its old place.
        people_.clear();
        frameWidth_ = frameWidth;
        frameHeight_ = frameHeight;
    }
    frameFaces_.clear();
    frameWeights_.clear();
    updatePeople(faces_, people_, frameFaces_, frameWeights_);

    if (batchesStale_) {
        batchedItems_ = workingItems_;
        batchItems(batchedItems_);
        batchesStale_ = false;
    }
    meshEntries_.clear();
    for (size_t i = 0; i < frameFaces_.size(); ++i) {
        const std::shared_ptr<FaceDetectorFeature> feature = frameFaces_[i]->getLatestFeature();
        if (!feature || feature->getLandmarks(detector::SHAPE_95) == nullptr) {
            continue;
        }
        for (const auto& batch : batchedItems_) {
            meshEntries_.push_back({batch.get(), feature.get(), frameWeights_[i]});
        }
    }
    // A map pass whose program did not load draws nothing: its kind of work
    // then counts as absent, and the maps are never handed on by reference.
    const bool hasItems = !meshEntries_.empty() && bgfx::isValid(meshRenderer_->getProgram());
    const bool hasSliders = anySliderActive(reshapeParams_) && bgfx::isValid(adjustRenderer_->getProgram());
    float width = 0.0f, height = 0.0f;
    if (!frameFaces_.empty()) {
        frameFaces_.front()->getImageSize(width, height);
    }
    // No face, nothing to do, or no detection image yet (the crop would divide by 0).
    if (frameFaces_.empty() || !(hasItems || hasSliders) || !(width > 0.0f && height > 0.0f) ||
        displacementMap_ == nullptr) {
        drawEnabled_ = false;
        fusion::SimpleRenderer::render();
        return;
    }
    if (std::fabs(width - imageSize_.x) > 1.0f || std::fabs(height - imageSize_.y) > 1.0f) {
        setImageSize(width, height);
    }

    adjustPassCount_ = 0;
    meshPassCount_ = 0;
    resetComposedRect();
    // The slider and item passes add into the map in one view, cleared first.
    const bgfx::ViewId sumView = fusion::kFirstDisplacementMapView;
    bgfx::setViewClear(sumView, BGFX_CLEAR_COLOR, 0, 1.0f, 0);
    bgfx::touch(sumView);
    if (hasSliders) {
        for (size_t i = 0; i < frameFaces_.size(); ++i) {
            const FaceAnalyzingManager& face = *frameFaces_[i];
            if (face.getLandmarks(detector::SHAPE_95) == nullptr) {
                continue;
            }
            computeShapeParams(face, frameWeights_[i]);
            drawMapPass(*adjustRenderer_, sumView, nullptr, displacementMap_, sliderRect_);
            extendComposedRect(sliderRect_);
            ++adjustPassCount_;
        }
    }
    for (const MeshEntry& entry : meshEntries_) {
        if (!hasItems || entry.batch->distortions.empty()) {
            continue;
        }
        prepareMeshPass(*entry.batch, *entry.feature, entry.weight);
        drawMapPass(*meshRenderer_, sumView, nullptr, displacementMap_, meshRect_);
        extendComposedRect(meshRect_);
        ++meshPassCount_;
    }
    const int32_t mode = 2 * int32_t(meshPassCount_ > 0) + int32_t(adjustPassCount_ > 0);
    setFaceRegions();
    // A single slider or item on a single face stays well clear of a fold
    // (each warp's gains see to that): only warps that meet need the bound.
    const auto active = [](float v) { return std::fabs(double(v)) > kActive; };
    const auto warps = std::count_if(itemStrengths_, itemStrengths_ + kItemCount, active) +
                       std::count_if(reshapeParams_.begin(), reshapeParams_.end(),
                                     [&](const auto& entry) { return active(entry.second); });
    if (faceRegionCount_ > 1 || warps > 1) {
        boundMap(displacementMap_);
    } else {
        boundedMap_ = displacementMap_;
    }
    // The map passes and the bound's, in views of their own, run in one
    // library frame.
    bgfx::frame(false);
    setOwnPassUniforms(mode);
    drawOwnPass();
}

// The solve runs only inside the faces' quads. The rest of the frame is its
// input unchanged: the layer copies the whole input into the target before
// the view draws (a plain copy of memory, far cheaper than a pass over the
// frame), so the quads land on the copy. The view must not clear: the pass
// takes the first of the reshaping's own views, free in its library frame,
// and leaves the effects' view as it is. Without the program the frame
// passes through.
void FaceAdjustMeshRenderer::drawOwnPass() {
    const fusion::FrameBuffer* input = inputs_.empty() ? nullptr : inputs_.front();
    if (!bgfx::isValid(getProgram()) || input == nullptr || output_ == nullptr) {
        passThrough();
        return;
    }
    const bgfx::ViewId own = fusion::kFirstDisplacementMapView;
    setView(own);
    bgfx::setViewClear(own, BGFX_CLEAR_NONE, 0, 1.0f, 0);
    bgfx::blit(own, output_->getTexture(0), 0, 0, input->getTexture(0), 0, 0,
               std::min(input->width(), output_->width()), std::min(input->height(), output_->height()));
    draw();
}

// A map pass draws only over the texels it can change (rect, crop
// fractions, and one texel more); the view's clear gives the rest. Texel k
// lies at crop fraction k / (kMapSize - 1).
void FaceAdjustMeshRenderer::drawMapPass(fusion::SimpleRenderer& pass, bgfx::ViewId view, fusion::FrameBuffer* from,
                                         fusion::FrameBuffer* to, const float rect[4]) {
    const float n = float(kMapSize);
    const auto texel = [n](float crop, float texels) {
        return std::min(std::max(std::floor(crop * (n - 1.0f) + 0.5f + texels), 0.0f), n);
    };
    const float x0 = texel(rect[0], -1.0f), x1 = std::max(texel(rect[2], 2.0f), x0);
    const float y0 = texel(rect[1], -1.0f), y1 = std::max(texel(rect[3], 2.0f), y0);
    // The full-map rectangle (clip -1..1, texture y down) onto the drawn texels.
    const float u0 = x0 / n, u1 = x1 / n, v0 = y0 / n, v1 = y1 / n;
    const float model[16] = {u1 - u0, 0, 0, 0, 0, v1 - v0, 0, 0, 0, 0, 1, 0, u0 + u1 - 1.0f, 1.0f - v0 - v1, 0, 1};
    pass.setView(view);
    pass.setModel(model);
    if (from != nullptr) {
        pass.setInput(from);
    } else {
        pass.setInputs({});
    }
    pass.setOutput(to);
    pass.submitDraw();
}

void FaceAdjustMeshRenderer::setOwnPassUniforms(int32_t mode) {
    setVec4("u_vType", float(mode), float(faceRegionCount_), 0.0f, 0.0f);
    setFloatArray("u_faceRegion", faceRegions_, kMaxFaceRegions * kFaceRegionFloats);
    setVec4("u_srcSize", imageSize_.x, imageSize_.y, 0.0f, 0.0f);
    setVec4("u_cropSize", cropRect_[2], cropRect_[3], 0.0f, 0.0f);
    setVec4("u_texMapSize", float(kMapSize), float(kMapSize), 0.0f, 0.0f);
    setVec4("u_boundFix", boundFix_, 0.0f, 0.0f, 0.0f);
    const float w = output_ ? float(output_->width()) : 0.0f;
    const float h = output_ ? float(output_->height()) : 0.0f;
    const float s = kStepReference / std::max(std::max(w, h), 1.0f);
    setVec4("u_stepSize", 1.0f / (w * s), 1.0f / (h * s), 0.0f, 0.0f);
    // Sliders and items share one map, bounded: it stands for both.
    const fusion::TextureRef map(boundedMap_->getTexture(0), 0, 0);
    setTexture("s_texColor1", map, 1);
    setTexture("s_texColor2", map, 2);
}

void FaceAdjustMeshRenderer::setFaceRegions() {
    faceRegionCount_ = 0;
    const float side = cropRect_[2];
    for (const auto& face : frameFaces_) {
        const detector::PointPair* points = face->getLandmarks(detector::SHAPE_95);
        if (points == nullptr || faceRegionCount_ == kMaxFaceRegions) {
            continue;
        }
        float x0 = points[0][0], x1 = x0, y0 = points[0][1], y1 = y0;
        for (int i = 1; i < kLandmarks; ++i) {
            x0 = std::min(x0, points[i][0]), x1 = std::max(x1, points[i][0]);
            y0 = std::min(y0, points[i][1]), y1 = std::max(y1, points[i][1]);
        }
        float* r = faceRegions_ + faceRegionCount_ * kFaceRegionFloats;
        r[0] = ((x0 + x1) * 0.5f - cropRect_[0]) / side;
        r[1] = ((y0 + y1) * 0.5f - cropRect_[1]) / side;
        r[2] = (x1 - x0) * 0.5f / side;
        r[3] = (y1 - y0) * 0.5f / side;
        r[4] = std::hypot(points[18][0] - points[0][0], points[18][1] - points[0][1]) / side;
        ++faceRegionCount_;
    }
}

void FaceAdjustMeshRenderer::computeShapeParams(const FaceAnalyzingManager& face, float weight) {
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    face.getAngles(pitch, yaw, roll);
    const detector::PointPair* points = face.getLandmarks(detector::SHAPE_95);
    detector::PointPair shifted[kLandmarks];
    for (int i = 0; i < kLandmarks; ++i) {
        shifted[i][0] = points[i][0] - cropRect_[0];
        shifted[i][1] = points[i][1] - cropRect_[1];
    }
    float positions[kPositionEntries] = {};
    float angles[3] = {};
    buildPositionTable(shifted, {cropRect_[2], cropRect_[3]}, positions, pitch, yaw, angles);
    float sliders[kReshapeEntries];
    buildReshapeTable(sliders, reshapeParams_);
    namespace slots = reshape_slots;
    const float reach = slots::kSliderReach * positions[slots::kPosFaceWidth];
    for (int axis = 0; axis < 2; ++axis) {
        const float eyes = 0.5f * (positions[slots::kPosEyeACentre + axis] + positions[slots::kPosEyeBCentre + axis]);
        const float centre = 0.5f * (eyes + positions[slots::kPosMouthCentre + axis]);
        sliderRect_[axis] = centre - reach;
        sliderRect_[axis + 2] = centre + reach;
    }

    adjustRenderer_->setVec4("u_param1", adjustPassCount_ == 0 ? 0.0f : 1.0f, weight, 0.0f, 0.0f);
    adjustRenderer_->setVec4("u_param2", std::sin(angles[2]), std::cos(angles[2]), float(kMapSize), float(kMapSize));
    adjustRenderer_->setVec4("u_param3", angles[0], angles[1], angles[2], 0.0f);
    adjustRenderer_->setFloatArray("u_posV", positions, kPositionEntries);
    adjustRenderer_->setFloatArray("u_paramV", sliders, kReshapeEntries);
}

void FaceAdjustMeshRenderer::setImageSize(float width, float height) {
    imageSize_ = {width, height};
    const float m = std::max(width, height);
    cropRect_[0] = static_cast<float>((width - m) * 0.5);
    cropRect_[1] = static_cast<float>((height - m) * 0.5);
    cropRect_[2] = m;
    cropRect_[3] = m;
}

}  // namespace nuvik
