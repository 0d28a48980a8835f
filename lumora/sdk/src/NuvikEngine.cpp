/*
 * Turns one host frame into a processed one. The pixels go into a working image, the effect
 * records become settings on the framework core, the core renders, and the result is read back
 * into the same image and converted to the output format. The working image is a member, not a
 * local, because the framework's callback can replace it during a frame. A successful init enables
 * the core steps; until then a run moves pixels without touching the core.
 */
#include "lumora/sdk/src/NuvikEngine.h"

#include <bgfx/bgfx.h>
#include <cstring>

#include "lumora/sdk/src/DetectorToHostLog.h"
#include "lumora/sdk/src/EngineLogger.h"
#include "lumora/sdk/src/FailureToHostLog.h"
#include "lumora/sdk/src/FrameConversion.h"
#include "lumora/sdk/src/ResourceDirectory.h"
#include "nuvik/base/src/image/ImagePool.h"
#include "nuvik/beauty/src/EffectTable.h"

#define LUMORA_LOG_SOURCE "lumora/sdk/src/NuvikEngine"

namespace lumora {

namespace {

constexpr uint32_t kCategoryBase = LUMORA_EFFECT_BASE;
constexpr uint32_t kCategoryCosmetic = LUMORA_EFFECT_COSMETIC;
constexpr uint32_t kCategoryReshape = LUMORA_EFFECT_RESHAPE;
constexpr uint32_t kCategoryMeshItem = LUMORA_EFFECT_MESH_ITEM;

// The reshape sliders the face reshaping knows; other ids are dropped.
bool isReshapeSlider(uint32_t id) {
    return nuvik::findEffect(kCategoryReshape, id) != nullptr;
}

// The working image's renderer: OpenGL stands where Direct3D 11 stood.
constexpr bgfx::RendererType::Enum kRenderer = bgfx::RendererType::OpenGL;

}  // namespace

NuvikEngine::NuvikEngine(const ImageInfo& info) : RendererBase(info), callback_(this) {}

NuvikEngine::~NuvikEngine() = default;

// Despite the name, this looks for kRenderer, which is OpenGL, among at most eight renderers that
// the library reports.
bool NuvikEngine::isDirect3D11Supported() const {
    bgfx::RendererType::Enum renderers[8] = {};
    const uint8_t count = bgfx::getSupportedRenderers(8, renderers);
    for (uint8_t i = 0; i < count; ++i) {
        if (renderers[i] == kRenderer) {
            return true;
        }
    }
    return false;
}

int NuvikEngine::init() {
    if (!isDirect3D11Supported()) {
        return LUMORA_ERROR_NO_RENDERER;
    }
    // Both log sinks go in before the core starts, so that resources failing to load during its
    // init are already reported.
    routeFailuresToHostLog();
    routeDetectorLineToHostLog();
    window_.resize(info_.in_width, info_.in_height, true);
    core_.setResourceRoot(resourceDirectory());
    // Host faces cost nothing to read: every frame gets fresh landmarks.
    config_.detectInterval = 1;
    config_.reservedFlag = 0;
    config_.recognitionScale = 4.0f;
    config_.reservedInterval = 10;
    config_.segmentInterval = 6;
    config_.recognizerFlag = 0;
    config_.chainFlags = nuvik::NUVIK_FILTER_CHAIN_FLAG_DISPLAYER_TO_FRAMEBUFFER;
    config_.platformData.nwh = HiddenWindow::getHandle();
    if (!core_.init(kRenderer, info_.in_width, info_.in_height, &config_, &callback_)) {
        return LUMORA_ERROR_INIT_FAILED;
    }
    core_.postInit();
    // Set last: after a failed init, run still finds false and keeps away from the core.
    initialised_ = true;
    return LUMORA_OK;
}

int NuvikEngine::run(void* out, const void* in, const ImageInfo& info,
                     const std::vector<EffectParam>& params) {
    ++frameCount_;
    info_ = info;
    // A copy is needed because applySmoothParams erases records from the list, while the caller's
    // list is const.
    frameParams_.assign(params.begin(), params.end());

    nuimg::ImageRecord nv12Layout{};
    // One layout, made from the input size, serves both conversions. That holds because the C
    // interface refuses an output size different from the input size.
    nuimg::wrapNv12Buffer(&nv12Layout, nullptr, info.in_width, info.in_height);

    image_ = nuimg::acquireImage(info.in_width, info.in_height, nuimg::IMAGE_FORMAT_BGRA, 0);
    if (!image_) {
        LUMORA_LOG_ERROR(__LINE__, "lumora::NuvikEngine::run",
                         "out of memory: no %ux%u working image, frame not processed\n", info.in_width,
                         info.in_height);
        return LUMORA_ERROR_OUT_OF_MEMORY;
    }
    convertToWorkingImage(in, info.in_format, nv12Layout, *image_);

    bool processed = false;
    if (initialised_) {
        // The order matters: this call removes the smoothing records, so that the base records
        // reaching applyEffectParams are colour tables alone.
        applySmoothParams(frameParams_);
        applyEffectParams(frameParams_);
        core_.setDisplaySize(info.in_width, info.in_height);
        core_.setRawData(image_->plane0, info.in_width, info.in_height, 0);
        core_.updateChain();
        core_.renderTotal();
        // Reads image_ afresh instead of keeping a pointer from before the render, since onFrame
        // may have swapped the block.
        processed = core_.readOutput(image_->plane0);
    }

    // The two BGR codes share one byte layout, so BGR_ALT in and BGR out count as equal and are
    // copied without conversion.
    const auto layout = [](uint32_t format) { return format == LUMORA_FORMAT_BGR_ALT ? LUMORA_FORMAT_BGR : format; };
    if (!processed && layout(info.in_format) == layout(info.out_format)) {
        // No effect drew: the host gets its frame back untouched, not through
        // the conversions' rounding (NV12 would drift by a level or two).
        if (out != in) {
            // memmove, because the host's buffers may overlap without being equal. The input's
            // byte count also fits the output, as layout and size are the same.
            std::memmove(out, in, lumora_frame_byte_count(info.in_format, info.in_width, info.in_height));
        }
    } else {
        convertFromWorkingImage(*image_, info.out_format, nv12Layout, info.out_width, info.out_height,
                                chromaScratch_, out);
    }
    // Releases whichever block image_ holds now, the one acquired above or onFrame's replacement.
    // The null afterwards makes onFrame ignore deliveries between runs.
    nuimg::releaseImage(image_);
    image_ = nullptr;
    return LUMORA_OK;
}

// Ids 1 to 3 fill slots 0 to 2, and the last record of an id wins. A single record with id 2 and
// value 0.5 gives (-1, 0.5, -1). Higher ids are removed without effect.
void NuvikEngine::applySmoothParams(std::vector<EffectParam>& params) {
    float values[3] = {-1.0f, -1.0f, -1.0f};
    for (auto it = params.begin(); it != params.end();) {
        const uint32_t id = it->code & LUMORA_EFFECT_ID_MASK;
        if ((it->code & LUMORA_EFFECT_CATEGORY_MASK) == kCategoryBase && id != 0) {
            if (id <= 3) {
                values[id - 1] = it->value;
            }
            // erase returns the following record, so the iterator advances by itself only in the
            // other branch.
            it = params.erase(it);
        } else {
            ++it;
        }
    }
    core_.setSmoothParams(values[0], values[1], values[2]);
}

void NuvikEngine::applyEffectParams(const std::vector<EffectParam>& params) {
    // Colour-table records: only the id 0 records are left (the smoothing ids
    // were consumed before). Of several, the last one's strength counts, with
    // the last table named (an empty name keeps the table), so the table is
    // loaded once, not once per record.
    const EffectParam* lastTable = nullptr;
    for (const EffectParam& param : params) {
        if ((param.code & LUMORA_EFFECT_CATEGORY_MASK) == kCategoryBase) {
            // The first record overwrites lutName_ even with an empty name, so the previous
            // frame's name is not passed again. Records ("a", 0.3) and ("", 0.8) end as one
            // setLut("a", 0.8).
            if (param.name[0] != '\0' || !lastTable) {
                lutName_.assign(param.name);
            }
            lastTable = &param;
        }
    }
    for (const EffectParam& param : params) {
        const uint32_t id = param.code & LUMORA_EFFECT_ID_MASK;
        switch (param.code & LUMORA_EFFECT_CATEGORY_MASK) {
        case kCategoryBase:
            if (&param == lastTable) {
                core_.setLut(lutName_, param.value);
            }
            break;
        case kCategoryCosmetic:
            core_.setCosmeticStrength(id, param.value);
            break;
        case kCategoryReshape:
            if (isReshapeSlider(id)) {
                core_.setReshapeParam(id, param.value);
            }
            break;
        case kCategoryMeshItem:
            core_.setMeshItemStrength(id, param.value);
            break;
        default:
            break;  // categories from 0x4000 up are ignored
        }
    }
}

void NuvikEngine::MyCallback::onFrame(const char* fileName, uint32_t width, uint32_t height,
                                      uint32_t pitch, const void* data, uint32_t size) {
    NuvikEngine& engine = *engine_;
    if (!engine.image_) {
        return;  // frames are delivered only while a run holds the working image
    }
    // Widened before multiplying: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32 bits.
    const size_t tight = size_t(width) * height * 4;
    if (size == tight) {
        engine.info_.out_width = width;
        engine.info_.out_height = height;
        // The copy needs a block of exactly this size; with another width the rows would land in
        // the wrong places or run past its end.
        if (engine.image_->width == width && engine.image_->height == height) {
            std::memcpy(engine.image_->plane0, data, tight);
        }
        return;
    }
    // Row length in pixels, padding included: a 1280-pixel row with a pitch of 5184 bytes gives
    // 1296, and the padding stays as extra columns.
    const uint32_t rowPixels = static_cast<uint32_t>(pitch * 0.25);
    nuimg::ImageRecord* image = nuimg::acquireImage(rowPixels, height, nuimg::IMAGE_FORMAT_BGRA, 0);
    if (!image || size > size_t(rowPixels) * height * 4) {
        nuimg::releaseImage(image);
        return;  // a delivery larger than its own rows is refused, never copied past the block
    }
    engine.info_.out_width = rowPixels;
    engine.info_.out_height = height;
    // The old block is given up only after the new one passed the check above, so a refused
    // delivery leaves the working image and info_ as they were.
    nuimg::releaseImage(engine.image_);
    engine.image_ = image;
    std::memcpy(image->plane0, data, size);
}

}  // namespace lumora
