/*
 * Builds zero-initialised effect records, picks the resource directory and repeats engine runs on
 * one input and one output buffer, so the caller is left with the last frame.
 */
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <cstring>

namespace lumora_test {

EffectParam effect(uint32_t code, float value, const std::string& name) {
    EffectParam p{};
    p.code = code;
    p.value = value;
    // Leaves the last byte at its initial zero, so a longer name is cut but still terminated.
    std::strncpy(p.name, name.c_str(), sizeof p.name - 1);
    return p;
}

std::string resourceDir() {
    const char* env = std::getenv("LUMORA_RESOURCE_DIR");
    return env != nullptr ? env : LUMORA_BUILD_RESOURCE_DIR;
}

void runSettled(void* handle, const ImageInfo& info, const uint8_t* in, uint8_t* out,
                const std::vector<EffectParam>& params, int frames) {
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(lumora_engine_run(handle, out, in, &info, params.data(), static_cast<int>(params.size())), LUMORA_OK)
            << "frame " << i;
    }
}

}  // namespace lumora_test
