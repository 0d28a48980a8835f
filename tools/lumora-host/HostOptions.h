// Command line of the sample host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumora_engine.h"

struct HostOptions {
    std::string input;
    uint32_t rawWidth = 0, rawHeight = 0;     // --size, for raw input
    int rawFormat = -1;                       // --input-format, for raw input
    uint32_t format = LUMORA_FORMAT_BGRA;     // --format: the engine's input and output format
    std::string resources;                    // --resources; empty: found beside the program
    std::string faces;
    std::string output;
    std::string beforeAfter;                  // --before-after: input and result side by side (PNG)
    int frames = 1;
    std::vector<EffectParam> params;
};

// Parses argv into options; on a bad command line writes the reason into
// `error` and answers false. `--help` answers false with an empty error.
bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error);
void printHostUsage();
// Format code of a name ("nv12", "bgr", "rgba", "bgra"), or -1.
int formatFromName(const std::string& name);
