// Texture2DParameter: a texture on a sampler stage. The sampler uniform is
// made on the first apply, so a texture that is set but never drawn costs no
// uniform. The texture is borrowed.
#pragma once

#include <cstdint>
#include <string>

#include "nuvik/fusion_engine/src/TextureRef.h"
#include "nuvik/fusion_engine/src/renderer/UniformParameter.h"

namespace fusion {

class Texture2DParameter : public UniformParameter {
public:
    Texture2DParameter(const std::string& name, TextureRef texture, uint32_t stage)
        : UniformParameter(name), texture_(texture), stage_(stage) {}
    // Binds with the texture's own sampler flags.
    void apply() override;
    void set(TextureRef texture, uint32_t stage) {
        texture_ = texture;
        stage_ = stage;
    }

    const TextureRef& texture() const { return texture_; }
    uint32_t stage() const { return stage_; }

private:
    TextureRef texture_;
    uint32_t stage_;
};

}  // namespace fusion
