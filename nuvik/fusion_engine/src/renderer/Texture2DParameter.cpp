/*
 * Creates the sampler uniform on the first bind, reuses it afterwards and attaches the texture for
 * the next submit.
 */
#include "nuvik/fusion_engine/src/renderer/Texture2DParameter.h"

namespace fusion {

void Texture2DParameter::apply() {
    if (!bgfx::isValid(uniform_)) {
        uniform_ = bgfx::createUniform(name_.c_str(), bgfx::UniformType::Sampler, 1);
    }
    bgfx::setTexture(static_cast<uint8_t>(stage_), uniform_, texture_.handle, UINT32_MAX);
}

}  // namespace fusion
