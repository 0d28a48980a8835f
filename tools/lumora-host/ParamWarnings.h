// What the engine will make of the sample host's effect parameters: a warning
// for every code the engine ignores and every strength it does not use as given.
#pragma once

#include <string>
#include <vector>

#include "lumora_engine.h"

// One line per questionable parameter (none for a sound list), each naming the
// parameter and what the engine will do with it.
std::vector<std::string> paramWarnings(const std::vector<EffectParam>& params);
