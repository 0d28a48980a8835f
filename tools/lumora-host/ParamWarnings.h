// What the engine will make of the sample host's effect parameters: a warning
// for every code the engine ignores, every strength it does not use as given,
// every code given twice and face effects without faces.
#pragma once

#include <string>
#include <vector>

#include "lumora_engine.h"

// One line per questionable parameter (none for a sound list), each naming the
// parameter and what the engine will do with it. withFaces: the host hands the
// engine tracked faces.
std::vector<std::string> paramWarnings(const std::vector<EffectParam>& params, bool withFaces);
