// Tracked-face records and effect values from the input, every effect on, with
// an oracle: a pixel further than one face width from every face the engine
// could use comes out as it does with no face at all. One engine serves every
// input at the frame size it asks for; before each input it runs faceless
// frames until it has forgotten every face of the inputs before (their
// reshaping faded, their skin dropped), and the last of them is the
// reference.
//
// Input: u8 frame size choice, kEffects f32 effect values, then a sequence
// of up to kMaxSteps steps, each a u8 face count (at most kMaxFaces), then
// per face the read fields of one record in their order (box, points,
// visibilities, id, pitch, yaw, roll); missing bytes read as zeros. A step
// follows while bytes remain. The steps' faces are shown one after the
// other, kFaceFrames frames each, with no frame between: what a face leaves
// behind (faded reshaping, kept skin colours) meets the next one, and a pixel
// counts as near when it is near a face of this step or of one before.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "lumora_engine.h"
#include "nuvik/detector/src/TrackedFaceRecord.h"

namespace {

constexpr int kMaxFaces = 4;
constexpr size_t kMaxSteps = 3;
// A face that left fades out of the reshaping over nine frames; the smoothing
// keeps its skin colours for 30 of its frames without faces (an input's
// effect values hold for all its frames, so it smooths all or none).
constexpr int kFadeFrames = 32;
// Frames of each step's faces (their landmarks are read on every frame).
constexpr int kFaceFrames = 2;
// Runs of one input before a change far from the faces counts as a finding.
constexpr int kAttempts = 3;
constexpr std::array<std::array<uint16_t, 2>, 3> kSizes = {{{128, 128}, {160, 96}, {96, 160}}};
// The codes of the effect values, in input order.
constexpr uint32_t kEffects[] = {
    LUMORA_EFFECT_BASE | 1,      LUMORA_EFFECT_BASE,          LUMORA_EFFECT_COSMETIC | 0,  LUMORA_EFFECT_COSMETIC | 1,
    LUMORA_EFFECT_COSMETIC | 2,  LUMORA_EFFECT_COSMETIC | 4,  LUMORA_EFFECT_COSMETIC | 7,  LUMORA_EFFECT_RESHAPE | 1,
    LUMORA_EFFECT_RESHAPE | 204, LUMORA_EFFECT_RESHAPE | 3,   LUMORA_EFFECT_MESH_ITEM | 0, LUMORA_EFFECT_MESH_ITEM | 1,
    LUMORA_EFFECT_MESH_ITEM | 2,
};

void quiet(const char*) {}

// One engine for every input, which changes its frame size as the input asks.
class Engine {
public:
    Engine() {
        lumora_engine_set_log_callback(quiet);
        const char* dir = std::getenv("LUMORA_RESOURCE_DIR");
        const ImageInfo info{kSizes[0][0], kSizes[0][0], kSizes[0][1], kSizes[0][1], LUMORA_FORMAT_BGRA,
                             LUMORA_FORMAT_BGRA};
        if (lumora_engine_create_handle(&handle_, &info, dir != nullptr ? dir : LUMORA_FUZZ_RESOURCE_DIR) !=
            LUMORA_OK) {
            std::abort();
        }
    }
    void setSize(uint16_t width, uint16_t height) {
        info_ = ImageInfo{width, width, height, height, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
        // A cool gradient, folded rather than wrapped (blue stays highest):
        // no pixel has a colour the skin rule without faces takes for skin,
        // so far from the faces a frame with faces and one without judge
        // skin alike, and any change there is the faces' doing.
        in_.resize(size_t(width) * height * 4);
        for (size_t i = 0; i < in_.size(); ++i) {
            const size_t p = i / 4;
            const size_t level = ((p % width) * 7 + (p / width) * 13) % 312;
            const size_t folded = level < 156 ? level : 311 - level;
            in_[i] = i % 4 == 3 ? 255 : uint8_t(folded + (2 - i % 4) * 50);
        }
    }
    std::vector<uint8_t> run(const std::vector<EffectParam>& params) {
        std::vector<uint8_t> out(in_.size());
        if (lumora_engine_run(handle_, out.data(), in_.data(), &info_, params.data(), int(params.size())) !=
            LUMORA_OK) {
            std::abort();
        }
        return out;
    }
    uint16_t width() const { return uint16_t(info_.in_width); }
    uint16_t height() const { return uint16_t(info_.in_height); }

private:
    void* handle_ = nullptr;
    ImageInfo info_{};
    std::vector<uint8_t> in_;
};

// The engine's detection image of a frame: a quarter, or less reduction so
// that the shorter side keeps 180 pixels.
std::array<float, 2> detectionSize(uint16_t width, uint16_t height) {
    const float shorter = float(std::min(width, height));
    float scale = 4.0f;
    if (int(shorter / scale) < 180) scale = shorter / 180.0f;
    return {float(int(width / scale)), float(int(height / scale))};
}

struct Region {
    float x0, y0, x1, y1;  // frame pixels
};

// A usable face's box and points 0-89, grown by the larger side of their
// extent, in frame pixels.
Region nearRegion(const detector::TrackedFaceRecord& f, float sx, float sy) {
    float x0 = float(f.box[0]), y0 = float(f.box[1]);
    float x1 = x0 + float(f.box[2]), y1 = y0 + float(f.box[3]);
    for (int i = 0; i < detector::host::COPIED; ++i) {
        x0 = std::min(x0, f.points[i][0]), x1 = std::max(x1, f.points[i][0]);
        y0 = std::min(y0, f.points[i][1]), y1 = std::max(y1, f.points[i][1]);
    }
    const float grow = std::max((x1 - x0) * sx, (y1 - y0) * sy);
    return {x0 * sx - grow, y0 * sy - grow, x1 * sx + grow, y1 * sy + grow};
}

using Faces = std::vector<detector::TrackedFaceRecord>;

// Changed pixels outside every near region, or empty.
std::string farChanges(Engine& engine, const std::vector<uint8_t>& out, const std::vector<uint8_t>& faceless,
                       const std::vector<Region>& near, const char* when) {
    int changed = 0, x0 = engine.width(), y0 = engine.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < engine.height(); ++y) {
        for (int x = 0; x < engine.width(); ++x) {
            // A pixel is drawn where its centre is covered.
            const float cx = x + 0.5f, cy = y + 0.5f;
            const bool isNear = std::any_of(near.begin(), near.end(), [&](const Region& r) {
                return cx >= r.x0 && cx <= r.x1 && cy >= r.y0 && cy <= r.y1;
            });
            const size_t at = (size_t(y) * engine.width() + x) * 4;
            if (!isNear && std::memcmp(&out[at], &faceless[at], 4) != 0) {
                ++changed;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    }
    if (changed == 0) return {};
    char line[200];
    std::snprintf(line, sizeof line,
                  "%d pixels in (%d, %d) to (%d, %d) of %s, far from the %zu usable faces, changed\n", changed, x0,
                  y0, x1, y1, when, near.size());
    std::string found = line;
    for (const Region& r : near) {
        std::snprintf(line, sizeof line, "  near: (%.1f, %.1f) to (%.1f, %.1f)\n", r.x0, r.y0, r.x1, r.y1);
        found += line;
    }
    return found;
}

// One run of the input: faceless frames, the last the reference, then the
// frames of each step with its faces. Empty when every far pixel kept its
// value, else what changed.
std::string changedFarPixels(Engine& engine, const std::vector<EffectParam>& params, const std::vector<Faces>& steps) {
    lumora_engine_set_tracked_faces(nullptr, 0);
    std::vector<uint8_t> faceless;
    for (int i = 0; i < kFadeFrames; ++i) faceless = engine.run(params);

    const auto det = detectionSize(engine.width(), engine.height());
    const float sx = engine.width() / det[0], sy = engine.height() / det[1];
    std::vector<Region> near;
    std::string found;
    for (size_t s = 0; s < steps.size() && found.empty(); ++s) {
        const Faces& faces = steps[s];
        std::vector<uint8_t> records(faces.size() * LUMORA_TRACKED_FACE_STRIDE, 0xCD);
        for (size_t i = 0; i < faces.size(); ++i) {
            detector::writeTrackedFace(records.data() + i * LUMORA_TRACKED_FACE_STRIDE, faces[i]);
        }
        lumora_engine_set_tracked_faces(records.empty() ? nullptr : records.data(), int(faces.size()));
        for (const auto& f : faces) {
            if (detector::hasFiniteValues(f) && detector::liesNearImage(f, det[0], det[1])) {
                near.push_back(nearRegion(f, sx, sy));
            }
        }
        for (int frame = 0; frame < kFaceFrames && found.empty(); ++frame) {
            char when[40];
            std::snprintf(when, sizeof when, "frame %d of step %zu", frame, s);
            found = farChanges(engine, engine.run(params), faceless, near, when);
        }
    }
    lumora_engine_set_tracked_faces(nullptr, 0);
    return found;
}

std::vector<EffectParam> readEffects(lumora_fuzz::FuzzInput& input) {
    std::vector<EffectParam> params;
    for (uint32_t code : kEffects) {
        EffectParam p{};
        p.code = code;
        p.value = input.take<float>();
        if (code == LUMORA_EFFECT_BASE) {
            std::strcpy(p.name, "FilterResource/lut/warm.png");
        }
        params.push_back(p);
    }
    return params;
}

Faces readFaces(lumora_fuzz::FuzzInput& input) {
    Faces faces(input.take<uint8_t>() % (kMaxFaces + 1));
    for (auto& f : faces) {
        input.takeBytes(f.box, sizeof f.box);
        input.takeBytes(f.points, sizeof f.points);
        input.takeBytes(f.visibilities, sizeof f.visibilities);
        input.takeBytes(&f.faceId, sizeof f.faceId);
        input.takeBytes(&f.pitch, sizeof f.pitch);
        input.takeBytes(&f.yaw, sizeof f.yaw);
        input.takeBytes(&f.roll, sizeof f.roll);
    }
    return faces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    lumora_fuzz::FuzzInput input(data, size);
    const auto& frameSize = kSizes[input.take<uint8_t>() % kSizes.size()];
    engine.setSize(frameSize[0], frameSize[1]);
    const std::vector<EffectParam> params = readEffects(input);
    std::vector<Faces> steps;
    do {
        steps.push_back(readFaces(input));
    } while (steps.size() < kMaxSteps && input.remaining() > 0);

    // A finding must repeat: now and then the layer hands back one tile of a
    // frame unlike the same frame before it (seen under load, with no face at
    // all), which a second run does not show.
    std::string found;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        found = changedFarPixels(engine, params, steps);
        if (found.empty()) {
            return 0;
        }
    }
    std::fputs(found.c_str(), stderr);
    std::abort();
}
