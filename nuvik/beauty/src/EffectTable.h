// EffectTable: the one list of the effect codes a host can send, with what each
// takes. The parameter router, the effects' clamps, the sample host's options
// and warnings and the tests read it; no other place lists codes. It depends
// only on the public header, so the sample host includes it as well.
#pragma once

#include <cstdint>
#include <cstring>

#include "lumora_engine.h"

namespace nuvik {

// The cosmetic types: ids of category LUMORA_EFFECT_COSMETIC.
enum CosmeticType : int32_t {
    COSMETIC_SKIN = LUMORA_EFFECT_COSMETIC_SKIN & LUMORA_EFFECT_ID_MASK,
    COSMETIC_WRINKLES = LUMORA_EFFECT_COSMETIC_WRINKLES & LUMORA_EFFECT_ID_MASK,
    COSMETIC_EYES = LUMORA_EFFECT_COSMETIC_EYES & LUMORA_EFFECT_ID_MASK,
    COSMETIC_DARK_CIRCLES = LUMORA_EFFECT_COSMETIC_DARK_CIRCLES & LUMORA_EFFECT_ID_MASK,
    COSMETIC_TEETH = LUMORA_EFFECT_COSMETIC_TEETH & LUMORA_EFFECT_ID_MASK,
};

struct EffectEntry {
    uint32_t code;      // the EffectParam code, a LUMORA_EFFECT_* constant
    const char* name;   // the sample host's name for it
    float low, high;    // the engine clamps a value into low..high
    float neutral;      // the value that leaves the picture as it is
    double storedScale;  // the clamped value times this is what the pass keeps
    bool needsFaces;    // draws only on the host's tracked faces
};

// Category by category, in code order within each.
inline constexpr EffectEntry kEffects[] = {
    {LUMORA_EFFECT_LUT, "lut", 0.0f, 1.0f, 0.0f, 1.0f, false},
    {LUMORA_EFFECT_SMOOTH, "smooth", 0.0f, 1.0f, 0.0f, 1.0f, false},
    {LUMORA_EFFECT_TONE, "tone", 0.0f, 1.0f, 0.0f, 1.0f, false},
    {LUMORA_EFFECT_SHARPEN, "sharpen", 0.0f, 1.0f, 0.0f, 1.0f, false},
    {LUMORA_EFFECT_COSMETIC_SKIN, "skin", 0.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_COSMETIC_WRINKLES, "wrinkles", 0.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_COSMETIC_EYES, "eyes", 0.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_COSMETIC_DARK_CIRCLES, "dark-circles", 0.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_COSMETIC_TEETH, "teeth", 0.0f, 1.0f, 0.0f, 1.2f, true},
    {LUMORA_EFFECT_RESHAPE_SLIM, "slim", 0.0f, 1.0f, 0.0f, 0.5f, true},
    {LUMORA_EFFECT_RESHAPE_CHIN, "chin", -1.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_RESHAPE_FOREHEAD, "forehead", -1.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_RESHAPE_VJAW, "vjaw", 0.0f, 1.0f, 0.0f, 0.5f, true},
    {LUMORA_EFFECT_RESHAPE_EYE_SIZE, "eye-size", -1.0f, 1.0f, 0.0f, 0.35f, true},
    {LUMORA_EFFECT_RESHAPE_EYE_DISTANCE, "eye-distance", -1.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_RESHAPE_NOSE_WIDTH, "nose-width", 0.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_RESHAPE_NOSE_LENGTH, "nose-length", -1.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_RESHAPE_NOSE_TIP, "nose-tip", -1.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_RESHAPE_MOUTH_SIZE, "mouth-size", -1.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_RESHAPE_MOUTH_HEIGHT, "mouth-height", -1.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_ITEM_BASIC3, "basic3", 0.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_ITEM_DUANLIAN, "duanlian", 0.0f, 1.0f, 0.0f, 1.0f, true},
    {LUMORA_EFFECT_ITEM_DAYAN, "dayan", 0.0f, 1.0f, 0.0f, 1.0f, true},
};

// The entry of a code (bits above 15 are not looked at), or null for a code
// the engine ignores.
constexpr const EffectEntry* findEffect(uint32_t code) {
    code &= LUMORA_EFFECT_CATEGORY_MASK | LUMORA_EFFECT_ID_MASK;
    for (const EffectEntry& entry : kEffects) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

// The entry of a category's id, or null (also for an id beyond 12 bits).
constexpr const EffectEntry* findEffect(uint32_t category, uint32_t id) {
    return id > LUMORA_EFFECT_ID_MASK ? nullptr : findEffect(category | id);
}

// The entry named `name` within `category`, or null.
inline const EffectEntry* findEffectByName(uint32_t category, const char* name) {
    for (const EffectEntry& entry : kEffects) {
        if ((entry.code & LUMORA_EFFECT_CATEGORY_MASK) == category && std::strcmp(entry.name, name) == 0) return &entry;
    }
    return nullptr;
}

constexpr uint32_t effectCategory(const EffectEntry& entry) { return entry.code & LUMORA_EFFECT_CATEGORY_MASK; }
constexpr uint32_t effectId(const EffectEntry& entry) { return entry.code & LUMORA_EFFECT_ID_MASK; }

// value clamped into the entry's range; the upper bound for NaN (std::min's
// answer), so callers that must not see it test first.
constexpr float clampEffect(const EffectEntry& entry, float value) {
    const float upper = value < entry.high ? value : entry.high;
    return upper > entry.low ? upper : entry.low;
}

// What the pass keeps of a host value: clamped, then scaled.
constexpr float storedEffectValue(const EffectEntry& entry, float value) {
    return static_cast<float>(clampEffect(entry, value) * entry.storedScale);
}

}  // namespace nuvik
