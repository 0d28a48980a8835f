/*
 * Checks each parameter against its entry in the engine's effect table and puts the differences
 * into words. A code without an entry gets the unknown-code line and skips the duplicate and face
 * checks. One parameter can give several lines, and the lines follow the order of the list.
 */
#include "ParamWarnings.h"

#include <cmath>
#include <cstdio>

#include "nuvik/beauty/src/EffectTable.h"

namespace {

std::string describe(const EffectParam& param) {
    char text[64];
    std::snprintf(text, sizeof text, "parameter 0x%04x=%g", param.code, static_cast<double>(param.value));
    return text;
}

// What the engine makes of one value, or nothing when it takes it as given.
std::string valueWarning(const nuvik::EffectEntry* entry, float value) {
    if (!entry) return "unknown code: the engine ignores it";
    const uint32_t category = nuvik::effectCategory(*entry);
    const bool suite = category == LUMORA_EFFECT_BASE && nuvik::effectId(*entry) != 0;
    // Tested before the range, since comparisons with NaN are false and it would pass as a value
    // in range.
    if (std::isnan(value)) return "not a number: the engine leaves this effect off";
    // Also ahead of the range test, which could otherwise report -1 as too low.
    if (suite && value == -1.0f) return "-1 keeps the smoothing suite's current value";
    char text[64] = "";
    if (value < entry->low) {
        if (entry->low == entry->neutral) return "negative: the engine takes it as 0, off";
        std::snprintf(text, sizeof text, "below %g: the engine uses %g", double(entry->low), double(entry->low));
    } else if (value > entry->high) {
        std::snprintf(text, sizeof text, "above %g: the engine uses %g", double(entry->high), double(entry->high));
    }
    return text;
}

}  // namespace

std::vector<std::string> paramWarnings(const std::vector<EffectParam>& params, bool withFaces) {
    std::vector<std::string> warnings;
    bool facesWarned = false;
    for (size_t i = 0; i < params.size(); ++i) {
        const EffectParam& param = params[i];
        const nuvik::EffectEntry* entry = nuvik::findEffect(param.code);
        if (param.code > 0xFFFF) {
            char masked[80];
            std::snprintf(masked, sizeof masked, "bits above 15 are not looked at: the engine reads code 0x%04x",
                          param.code & 0xFFFFu);
            warnings.push_back(describe(param) + ": " + masked);
        }
        const std::string what = valueWarning(entry, param.value);
        if (!what.empty()) warnings.push_back(describe(param) + ": " + what);
        // Compares table entries, not raw codes, so two codes that lead to the same entry count as
        // one effect. The break limits this to one warning per parameter.
        for (size_t j = 0; entry && j < i; ++j) {
            if (nuvik::findEffect(params[j].code) == entry) {
                warnings.push_back(describe(param) + ": given twice, the later value replaces the earlier");
                break;
            }
        }
        // Strengths up to 0.01 either way count as off and need no faces; NaN fails the comparison
        // too.
        const bool active = entry && std::fabs(param.value) > 0.01f;
        if (entry && entry->needsFaces && active && !withFaces && !facesWarned) {
            warnings.push_back(describe(param) +
                               ": this effect draws only on tracked faces, and no --faces was given: it changes nothing");
            // One such line covers the whole list, however many face effects it holds.
            facesWarned = true;
        }
    }
    return warnings;
}
