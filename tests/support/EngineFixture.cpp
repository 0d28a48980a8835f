#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <cstring>

namespace lumora_test {

EffectParam effect(uint32_t code, float value, const std::string& name) {
    EffectParam p{};
    p.code = code;
    p.value = value;
    std::strncpy(p.name, name.c_str(), sizeof p.name - 1);
    return p;
}

std::string resourceDir() {
    const char* env = std::getenv("LUMORA_RESOURCE_DIR");
    return env != nullptr ? env : LUMORA_BUILD_RESOURCE_DIR;
}

}  // namespace lumora_test
