/*
 * Starts bgfx, sets the start-up clears of four views and reports whether the wanted renderer is
 * running. Platform data has to go in before bgfx::init, and the view clears come after it because
 * they need a running layer.
 */
#include "nuvik/fusion_engine/src/FusionEngine.h"

#include "nuvik/fusion_engine/src/ViewIds.h"

namespace fusion {

namespace {

bool hasAnyPointer(const bgfx::PlatformData& data) {
    return data.ndt || data.nwh || data.context || data.backBuffer || data.backBufferDS;
}

constexpr uint16_t kClearColorDepth = BGFX_CLEAR_COLOR | BGFX_CLEAR_DEPTH;

}  // namespace

bool FusionEngine::init(uint32_t rendererType, uint16_t vendorId, uint32_t width, uint32_t height,
                        uint32_t resetFlags, const bgfx::PlatformData* platformData, bgfx::CallbackI* callback) {
    this->rendererType = rendererType;
    // A structure whose five pointers are all null counts as none given, so it does not overwrite
    // platform data set earlier.
    if (platformData && hasAnyPointer(*platformData)) {
        bgfx::setPlatformData(*platformData);
    }
    bgfx::Init init;
    init.type = static_cast<bgfx::RendererType::Enum>(rendererType);
    init.vendorId = vendorId;
    init.resolution.width = width;
    init.resolution.height = height;
    init.resolution.reset = resetFlags;
    init.callback = callback;
    bgfx::init(init);

    // Colours are packed as RGBA, so 0x303030ff is an opaque dark grey. kInputConversionView gets
    // no clear here.
    bgfx::setViewClear(kEffectsView, kClearColorDepth, 0x303030ff, 1.0f, 0);
    bgfx::setViewClear(kRegionBlurView, BGFX_CLEAR_NONE, 0x303030ff, 1.0f, 0);
    bgfx::setViewClear(kDisplayView, kClearColorDepth, 0x00000000, 1.0f, 0);
    bgfx::setViewClear(kUnusedView, kClearColorDepth, 0x00000000, 1.0f, 0);
    return bgfx::getRendererType() == static_cast<bgfx::RendererType::Enum>(rendererType);
}

}  // namespace fusion
