// What the tests that drive the engine share: effect records, the resource
// directory, the skip where no OpenGL renderer can be had, and the scoped
// capture of the host's log (LogCapture.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumora_engine.h"
#include "tests/support/LogCapture.h"

namespace lumora_test {

// The record of one host value: a LUMORA_EFFECT_* code, its value and name.
EffectParam effect(uint32_t code, float value, const std::string& name = "");

// The resource directory: LUMORA_RESOURCE_DIR, else the one this build assembled.
std::string resourceDir();

// Runs frames frames of in into out (info's frame) and expects each to
// succeed: the first frames relink the chain and detect the faces, so out
// holds a settled frame.
void runSettled(void* handle, const ImageInfo& info, const uint8_t* in, uint8_t* out,
                const std::vector<EffectParam>& params, int frames = 3);

}  // namespace lumora_test

// Ends the test as skipped when noRenderer holds (the engine or its layer
// found no OpenGL renderer here).
#define LUMORA_SKIP_WITHOUT_OPENGL(noRenderer)              \
    do {                                                    \
        if (noRenderer) GTEST_SKIP() << "no OpenGL renderer"; \
    } while (false)
