// ReadTextureRenderer: would copy the chain's image into a target the filter
// manager reads back for recognition, passing the image on unchanged. The
// chain links it only with the read-texture chain flag, which the engine does
// not set; until its pass is built it has no size, so nothing is read back.
#pragma once

#include <cstdint>
#include <string>

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "nuvik/fusion_engine/src/ViewIds.h"

namespace fusion {

class ReadTextureRenderer : public SimpleRenderer {
public:
    ReadTextureRenderer(FusionEngine* engine, const std::string& name)
        : SimpleRenderer(engine, name, "vs_readtexture", "fs_readtexture", kEffectsView) {}

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // Requests the target's pixels into destination (width x height x 4 bytes).
    bool readPixels(uint8_t* destination) { return false; }

private:
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};

}  // namespace fusion
