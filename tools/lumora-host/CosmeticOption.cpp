/*
 * Turns NAME=VALUE text into one effect parameter by looking the name up in a small table and
 * joining its id to the cosmetic category. param is written only on success.
 */
#include "CosmeticOption.h"

#include <cstdlib>

namespace {

struct CosmeticName {
    const char* name;
    uint32_t id;
};

// The cosmetic types of EffectParam category 0x1000.
constexpr CosmeticName kNames[] = {
    {"skin", 0}, {"wrinkles", 1}, {"eyes", 2}, {"dark-circles", 4}, {"teeth", 7},
};

}  // namespace

bool parseCosmeticOption(const std::string& text, EffectParam& param) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = text.substr(0, eq), value = text.substr(eq + 1);
    char* end = nullptr;
    const float number = std::strtof(value.c_str(), &end);
    // strtof stops at the first character it cannot use, so "0.5x" leaves end on the x and is
    // refused. Empty text needs its own test, as end then already stands on the terminator.
    if (value.empty() || end == nullptr || *end != '\0') return false;
    for (const CosmeticName& entry : kNames) {
        if (name == entry.name) {
            param = EffectParam{};
            // For teeth the id 7 joined to category 0x1000 gives code 0x1007.
            param.code = LUMORA_EFFECT_COSMETIC | entry.id;
            param.value = number;
            return true;
        }
    }
    return false;
}
