// The sample host's --cosmetic NAME=VALUE: one cosmetic value by its name
// (skin, wrinkles, eyes, dark-circles, teeth) as an effect parameter of
// category 0x1000.
#pragma once

#include <string>

#include "lumora_engine.h"

// False for an unknown name or a value that is not a number.
bool parseCosmeticOption(const std::string& text, EffectParam& param);
