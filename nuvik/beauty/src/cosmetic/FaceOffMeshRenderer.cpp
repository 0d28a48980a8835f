/*
 * Draws a list of faces one pass at a time through a single shared mesh, and turns each face's
 * landmarks into the uniforms the shaders read. loadMasks comes first: it decides whether the pass
 * may run and which triangles are drawn, and getPassCount answers 0 after a failure. For each pass
 * lendFaceMesh, setSkinSamples and setEyeOpenings then read faces_[pass], so pass must be below
 * the pass count. mesh_ holds one face at a time, and both lendFaceMesh and meshBounds overwrite
 * it.
 */
#include "nuvik/beauty/src/cosmetic/FaceOffMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/base/src/resutils.h"
#include "nuvik/beauty/src/SkinReference.h"
#include "nuvik/detector/src/FaceShape.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/Handles.h"
#include "nuvik/fusion_engine/src/ViewIds.h"
#include "nuvik/src/FaceAnalyzingManager.h"

namespace nuvik {

FaceOffMeshRenderer::FaceOffMeshRenderer(fusion::FusionEngine* engine, const std::string& name,
                                         const std::string& vertexShader, const std::string& fragmentShader,
                                         bool withSecondTemplate, std::vector<Mask> masks)
    : fusion::FrameBufferFetchRenderer(engine, name, vertexShader, fragmentShader, fusion::kEffectsView),
      mesh_(withSecondTemplate),
      masks_(std::move(masks)) {}

// Covers a renderer destroyed without release; after a release the handles are already invalid, so
// nothing is freed twice.
FaceOffMeshRenderer::~FaceOffMeshRenderer() {
    destroyMasks();
}

void FaceOffMeshRenderer::release() {
    destroyMasks();
    fusion::FrameBufferFetchRenderer::release();
}

uint64_t FaceOffMeshRenderer::getPassCount() {
    return facePasses(needRender());
}

void FaceOffMeshRenderer::setFaces(const FaceList& faces) {
    if (&faces != &faces_) {
        faces_ = faces;
    }
}

// A failed mask does not end the loop, so a later one of the wrong size is still reported. One
// failure is enough to make facePasses answer 0.
void FaceOffMeshRenderer::loadMasks() {
    for (Mask& mask : masks_) {
        bgfx::TextureInfo info{};
        MaskCoverage coverage;
        // The callback writes to this iteration's coverage by reference, so it has to run before
        // loadTexture returns. The coverage is built here because this is where the pixels are at
        // hand.
        mask.texture = loadTexture(mask.resource, &info, [&](const uint8_t* rgba, uint32_t width, uint32_t height) {
            if (mask.bounds) {
                coverage = MaskCoverage(rgba, width, height);
            }
        });
        if (bgfx::isValid(mask.texture) && (info.width != mask.width || info.height != mask.height)) {
            // Sampled by template coordinates: another size would put the
            // mask's regions beside the face's.
            const std::string why = std::to_string(info.width) + " x " + std::to_string(info.height) +
                                    " pixels, not the template's " + std::to_string(mask.width) + " x " +
                                    std::to_string(mask.height);
            FailureLog::instance().report("cannot use mask", mask.resource, why.c_str());
            // This must also invalidate the handle, since the next check relies on it to count a
            // wrong size as a failed load.
            fusion::destroyIfValid(mask.texture);
        }
        if (!bgfx::isValid(mask.texture)) {
            loadFailed_ = true;
        } else {
            mesh_.keepTrianglesOver(mask.sampledBy, coverage);
        }
    }
}

// The handles are not checked here: a mask that did not load has set loadFailed_, which leaves no
// pass to bind for.
void FaceOffMeshRenderer::bindMasks() {
    for (const Mask& mask : masks_) {
        setTexture(mask.sampler, fusion::TextureRef(mask.texture, 0, 0), mask.stage);
    }
}

void FaceOffMeshRenderer::destroyMasks() {
    for (Mask& mask : masks_) {
        fusion::destroyIfValid(mask.texture);
    }
}

void FaceOffMeshRenderer::lendFaceMesh(uint64_t pass) {
    mesh_.updateFromFace(*faces_[pass]);
    mesh_.lendTo(*this);
    // Four vertices per vec4 of "u_meshFade".
    float fade[168] = {};
    // Read after updateFromFace, so the fades belong to this face. 165 vertices need 42 vec4s,
    // hence 168 floats; the last three belong to no vertex.
    mesh_.crowdingFade(fade);
    setFloatArray("u_meshFade", fade, 168);
}

// Landmarks are in detection-image pixels, so dividing by that image's size gives coordinates that
// hold for a frame of any size. Without landmarks, image size or patch centres both uniforms are
// still set, to zeros, so no earlier face's values remain.
void FaceOffMeshRenderer::setSkinSamples(uint64_t pass) {
    float values[8] = {};
    float width = 0, height = 0;
    faces_[pass]->getImageSize(width, height);
    detector::Point2f centres[3];
    const detector::PointPair* points = faces_[pass]->getLandmarks(detector::SHAPE_165);
    // Without landmarks the outline's terms stay zero: no bound.
    float outline[8] = {};
    if (points && width > 0 && height > 0 && skinPatchCentres(points, centres)) {
        for (int i = 0; i < 3; ++i) {
            values[i * 2] = centres[i].x / width;
            values[i * 2 + 1] = centres[i].y / height;
        }
        // The bound in the frame's pixels, as the suite judges it, turned
        // into terms of the texture coordinates.
        const float frameWidth = float(std::max(inputWidth_, 1u)), frameHeight = float(std::max(inputHeight_, 1u));
        const OutlineBound bound = outlineBound(skinOutline(points, frameWidth / width, frameHeight / height));
        for (int row = 0; row < 2; ++row) {
            const std::array<float, 3>& terms = row == 0 ? bound.across : bound.up;
            // A term per pixel times the frame's size is a term per texture coordinate: 0.002 per
            // pixel in a frame 1000 wide becomes 2, and x = 500 or u = 0.5 both contribute 1. The
            // constant term needs no scaling.
            outline[row * 4] = terms[0] * frameWidth;
            outline[row * 4 + 1] = terms[1] * frameHeight;
            outline[row * 4 + 2] = terms[2];
        }
        outline[3] = bound.top;
        // A collapsed face (its eyes on one spot) has no outline to judge by.
        if (!std::all_of(std::begin(outline), std::end(outline), [](float v) { return std::isfinite(v); })) {
            std::fill(std::begin(outline), std::end(outline), 0.0f);
        }
    }
    setFloatArray("u_skinAt", values, 8);
    setFloatArray("u_skinOutline", outline, 8);
}

// Builds two sets: eyeOpenings_ keeps the tracker's frames, while values starts as a copy and
// takes the followed rings where the face was judged. Floats 4 to 11 are the first eye, 12 to 19
// the second.
void FaceOffMeshRenderer::setEyeOpenings(uint64_t pass) {
    namespace lm = detector::lm;
    std::fill(std::begin(eyeOpenings_), std::end(eyeOpenings_), 0.0f);
    float width = 0, height = 0;
    faces_[pass]->getImageSize(width, height);
    const detector::PointPair* p = faces_[pass]->getLandmarks(detector::SHAPE_165);
    eyeOpenings_[0] = width, eyeOpenings_[1] = height;
    for (int k = 0; p && k < 2; ++k) {
        const int ring = k == 0 ? lm::EYE_A : lm::EYE_B;
        openingFrame(p, ring + lm::EYE_OUTER, ring + lm::EYE_INNER, ring + lm::EYE_LOWER_MID, ring + lm::EYE_UPPER_MID,
                     eyeOpenings_ + 4 + k * 8);
    }
    // A judged face's rings as followed, so that its brightening holds still
    // with its judgement.
    float values[20];
    std::copy(std::begin(eyeOpenings_), std::end(eyeOpenings_), values);
    const int32_t id = faces_[pass]->getId();
    const auto shown = std::find_if(eyesShown_.begin(), eyesShown_.end(), [id](const EyesShown& e) { return e.id == id; });
    const bool judged = shown != eyesShown_.end();
    values[2] = judged ? shown->weight[0] : 1.0f;
    values[3] = judged ? shown->weight[1] : 1.0f;
    for (int k = 0; judged && k < 2; ++k) {
        // A followed ring is an array of its own, so its indices carry no EYE_A or EYE_B offset.
        // If it is degenerate, openingFrame writes nothing and the tracker's frame stays.
        openingFrame(shown->rings[k], lm::EYE_OUTER, lm::EYE_INNER, lm::EYE_LOWER_MID, lm::EYE_UPPER_MID,
                     values + 4 + k * 8);
    }
    std::copy(values + 4, values + 20, drawnOpenings_);
    setFloatArray("u_eyeOpening", values, 20);
}

// Corners (100, 200) and (140, 200) with lower middle (120, 206) and upper middle (120, 196) give
// centre (120, 200) and half width 20. The edges lie at 0.3 and -0.2 half widths, so the opening's
// middle is 0.05 and its half height 0.25.
bool FaceOffMeshRenderer::openingFrame(const detector::PointPair* p, int cornerA, int cornerB, int lowerMid, int upperMid,
                                       float frame[8]) {
    const float ox = p[cornerA][0], oy = p[cornerA][1], ix = p[cornerB][0], iy = p[cornerB][1];
    const float cx = (ox + ix) * 0.5f, cy = (oy + iy) * 0.5f;
    const float half = std::hypot(ix - ox, iy - oy) * 0.5f;
    const float dx = p[lowerMid][0] - p[upperMid][0], dy = p[lowerMid][1] - p[upperMid][1];
    // The corners must be more than a pixel apart, which also keeps the divisions below from zero.
    // The negated comparison rejects NaN too, and one non-finite term makes the whole sum
    // non-finite.
    if (!(half > 0.5f) || !std::isfinite(half + cx + cy + dx + dy)) return false;
    // The axis and the normal toward the lower edge, each per half width.
    const float ax = (ix - ox) * 0.5f / half, ay = (iy - oy) * 0.5f / half;
    // The sign of the upper-to-lower vector along the turned axis picks the normal, so it points
    // to the lower edge for mirrored or upside-down faces and for swapped corners.
    const float flip = -ay * dx + ax * dy < 0 ? -1.0f : 1.0f;
    const float nx = -ay * flip, ny = ax * flip;
    const float low = (nx * (p[lowerMid][0] - cx) + ny * (p[lowerMid][1] - cy)) / half;
    const float up = (nx * (p[upperMid][0] - cx) + ny * (p[upperMid][1] - cy)) / half;
    const float values[8] = {cx, cy, ax / half, ay / half, nx / half, ny / half, (low + up) * 0.5f,
                             std::max(0.0f, (low - up) * 0.5f)};
    std::copy(values, values + 8, frame);
    return true;
}

// Describes the face mesh_ was last updated from, not the whole list.
fusion::FrameBufferFetchRenderer::Region FaceOffMeshRenderer::drawnRegion() {
    return mesh_.pixelBounds(output_->width(), output_->height());
}

// Leaves mesh_ on the last face it visited, so it must not run between lendFaceMesh and that
// pass's draw.
size_t FaceOffMeshRenderer::meshBounds(uint16_t width, uint16_t height, Region* bounds, size_t most) {
    const uint64_t passes = getPassCount();
    size_t count = 0;
    for (uint64_t pass = 0; pass < passes && most > 0; ++pass) {
        // The pass rewrites the mesh before it draws.
        if (!mesh_.updateFromFace(*faces_[pass])) {
            continue;
        }
        const Region r = mesh_.pixelBounds(width, height);
        if (r.width == 0 || r.height == 0) {
            continue;
        }
        uint32_t x0 = r.x, y0 = r.y, x1 = uint32_t(r.x) + r.width, y1 = uint32_t(r.y) + r.height;
        // The skin colour is read around the patch centres (see setSkinSamples).
        float imageWidth = 0, imageHeight = 0;
        faces_[pass]->getImageSize(imageWidth, imageHeight);
        detector::Point2f centres[3];
        const detector::PointPair* points = faces_[pass]->getLandmarks(detector::SHAPE_165);
        if (points && imageWidth > 0 && imageHeight > 0 && skinPatchCentres(points, centres)) {
            for (const detector::Point2f& centre : centres) {
                // Clamping first keeps the conversion to unsigned defined for a centre left of or
                // above the frame.
                const float x = std::clamp(centre.x / imageWidth * width, 0.0f, float(width));
                const float y = std::clamp(centre.y / imageHeight * height, 0.0f, float(height));
                x0 = std::min<uint32_t>(x0, uint32_t(std::floor(x)));
                y0 = std::min<uint32_t>(y0, uint32_t(std::floor(y)));
                // x1 is exclusive: a centre at 10.3 takes pixels 10 and 11, and one at exactly 10
                // still takes pixel 10 thanks to the added 1.
                x1 = std::max<uint32_t>(x1, std::min<uint32_t>(width, uint32_t(std::ceil(x)) + 1));
                y1 = std::max<uint32_t>(y1, std::min<uint32_t>(height, uint32_t(std::ceil(y)) + 1));
            }
        }
        if (count == most) {
            // No room left: the last region grows to hold this face too.
            Region& last = bounds[most - 1];
            x0 = std::min<uint32_t>(x0, last.x);
            y0 = std::min<uint32_t>(y0, last.y);
            x1 = std::max<uint32_t>(x1, uint32_t(last.x) + last.width);
            y1 = std::max<uint32_t>(y1, uint32_t(last.y) + last.height);
            // Steps back so that the write below replaces the last region: with most = 2, a third
            // face is merged into bounds[1] and count returns to 2.
            --count;
        }
        bounds[count++] = Region{uint16_t(x0), uint16_t(y0), uint16_t(x1 - x0), uint16_t(y1 - y0)};
    }
    return count;
}

}  // namespace nuvik
