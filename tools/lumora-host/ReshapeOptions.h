// The sample host's face reshaping options: --reshape NAME=VALUE for the
// reshape sliders and --item NAME=VALUE for the mesh items, by readable names.
#pragma once

#include <string>

#include "lumora_engine.h"

// True when flag is --reshape or --item; ok then tells whether the value
// named a known slider or item with a number, and param holds its record.
bool parseReshapeOption(const std::string& flag, const std::string& value, EffectParam& param, bool& ok);
