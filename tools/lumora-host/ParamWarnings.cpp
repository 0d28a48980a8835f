#include "ParamWarnings.h"

#include <cmath>
#include <cstdio>

namespace {

// The range an id of a category is clamped to; known false for an id the
// engine ignores.
struct Range {
    bool known;
    float low;
};

// The base ids, the cosmetic types and the mesh items are strengths from 0 to
// 1; the two-sided reshape sliders run from -1 to 1.
Range rangeOf(uint32_t category, uint32_t id) {
    switch (category) {
    case LUMORA_EFFECT_BASE:
        return {id <= 3, 0.0f};
    case LUMORA_EFFECT_COSMETIC:
        return {id == 0 || id == 1 || id == 2 || id == 4 || id == 7, 0.0f};
    case LUMORA_EFFECT_RESHAPE:
        switch (id) {
        case 1: case 4: case 301: return {true, 0.0f};
        case 2: case 3: case 204: case 205: case 302: case 305: case 401: case 403: return {true, -1.0f};
        default: return {false, 0.0f};
        }
    case LUMORA_EFFECT_MESH_ITEM:
        return {id <= 2, 0.0f};
    default:
        return {false, 0.0f};
    }
}

std::string describe(const EffectParam& param) {
    char text[64];
    std::snprintf(text, sizeof text, "parameter 0x%04x=%g", param.code, static_cast<double>(param.value));
    return text;
}

}  // namespace

std::vector<std::string> paramWarnings(const std::vector<EffectParam>& params) {
    std::vector<std::string> warnings;
    for (const EffectParam& param : params) {
        const uint32_t category = param.code & LUMORA_EFFECT_CATEGORY_MASK;
        const uint32_t id = param.code & LUMORA_EFFECT_ID_MASK;
        const Range range = rangeOf(category, id);
        const float value = param.value;
        const bool keepsSmoothing = category == LUMORA_EFFECT_BASE && id >= 1 && id <= 3 && value == -1.0f;
        if (param.code > 0xFFFF) {
            char masked[80];
            std::snprintf(masked, sizeof masked, "bits above 15 are not looked at: the engine reads code 0x%04x",
                          param.code & 0xFFFFu);
            warnings.push_back(describe(param) + ": " + masked);
        }
        std::string what;
        if (!range.known) {
            what = "unknown code: the engine ignores it";
        } else if (std::isnan(value)) {
            what = "not a number: the engine leaves this effect off";
        } else if (keepsSmoothing) {
            what = "-1 keeps the smoothing suite's current value";
        } else if (value < range.low) {
            what = range.low == 0.0f ? "negative: the engine takes it as 0, off" : "below -1: the engine uses -1";
        } else if (value > 1.0f) {
            what = "above 1: the engine uses 1";
        }
        if (!what.empty()) {
            warnings.push_back(describe(param) + ": " + what);
        }
    }
    return warnings;
}
