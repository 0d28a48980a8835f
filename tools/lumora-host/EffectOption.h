// The sample host's named effect options (--cosmetic, --reshape, --item):
// NAME=VALUE, the name looked up in the engine's table of effects.
#pragma once

#include <cstdint>
#include <string>

#include "lumora_engine.h"

// False for a name the category does not hold or a value that is not a number.
bool parseEffectOption(uint32_t category, const std::string& text, EffectParam& param);

// The category's names with their ranges, for the usage text: "a, b (0..1), c (-1..1)".
std::string effectOptionNames(uint32_t category);
