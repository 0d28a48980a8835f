/*
 * Turns a NAME=VALUE text into an effect parameter and lists the accepted names, both from the
 * engine's effect table and both limited to one category. The usage text therefore follows the
 * table without a second list to maintain.
 */
#include "EffectOption.h"

#include <cstdio>
#include <cstdlib>

#include "nuvik/beauty/src/EffectTable.h"

bool parseEffectOption(uint32_t category, const std::string& text, EffectParam& param) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = text.substr(0, eq), value = text.substr(eq + 1);
    char* end = nullptr;
    const float number = std::strtof(value.c_str(), &end);
    const nuvik::EffectEntry* entry = nuvik::findEffectByName(category, name.c_str());
    // For "skin=" the conversion stops at the terminator as a full parse would, so emptiness is
    // tested separately; "0.5x" stops at the x. The caller's param is untouched on refusal.
    if (value.empty() || end == nullptr || *end != '\0' || entry == nullptr) return false;
    param = EffectParam{};
    param.code = entry->code;
    param.value = number;
    return true;
}

namespace {

std::string rangeText(const nuvik::EffectEntry& entry) {
    char text[32];
    std::snprintf(text, sizeof text, " (%g..%g)", double(entry.low), double(entry.high));
    return text;
}

}  // namespace

std::string effectOptionNames(uint32_t category) {
    std::string names;
    const nuvik::EffectEntry* previous = nullptr;
    for (const nuvik::EffectEntry& entry : nuvik::kEffects) {
        // Skipped entries leave previous alone, so runs are formed among this category's entries
        // only.
        if (nuvik::effectCategory(entry) != category) continue;
        // The range follows the last name of a run that shares it.
        if (previous && (previous->low != entry.low || previous->high != entry.high)) names += rangeText(*previous);
        names += (previous ? ", " : "") + std::string(entry.name);
        previous = &entry;
    }
    return previous ? names + rangeText(*previous) : names;
}
