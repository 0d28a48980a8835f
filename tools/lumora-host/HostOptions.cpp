#include "HostOptions.h"

#include "CosmeticOption.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ReshapeOptions.h"

namespace {

bool parseFloat(const std::string& text, float& value) {
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

bool parseInt(const std::string& text, long& value, int base = 10) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, base);
    return !text.empty() && end && *end == '\0';
}

EffectParam makeParam(uint32_t code, float value, const std::string& name = "") {
    EffectParam param{};
    param.code = code;
    param.value = value;
    std::strncpy(param.name, name.c_str(), sizeof param.name - 1);
    return param;
}

// CODE=VALUE[:NAME], code in decimal or 0x-prefixed hex.
bool parseParam(const std::string& text, EffectParam& param) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    const size_t colon = text.find(':', eq);
    long code = 0;
    float value = 0;
    const std::string valueText = text.substr(eq + 1, colon == std::string::npos ? std::string::npos : colon - eq - 1);
    const std::string name = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (!parseInt(text.substr(0, eq), code, 0) || code < 0 || !parseFloat(valueText, value) ||
        name.size() >= sizeof param.name)
        return false;
    param = makeParam(static_cast<uint32_t>(code), value, name);
    return true;
}

// The shorthands for the common effects: name and effect code.
struct Shorthand {
    const char* flag;
    uint32_t code;
};
constexpr Shorthand kShorthands[] = {
    {"--smooth", LUMORA_EFFECT_BASE | 1},
    {"--tone", LUMORA_EFFECT_BASE | 2},
    {"--sharpen", LUMORA_EFFECT_BASE | 3},
};

}  // namespace

int formatFromName(const std::string& name) {
    static const char* names[] = {"nv12", "bgr", "bgr2", "rgba", "bgra"};
    for (int i = 0; i < 5; ++i) {
        if (name == names[i]) return i;
    }
    return -1;
}

void printHostUsage() {
    std::printf(
        "usage: lumora-host --input FILE [options]\n"
        "  --input FILE         PNG or JPEG image, or a raw frame with --size and --input-format\n"
        "  --size WxH           size of a raw input frame\n"
        "  --input-format F     format of a raw input frame: nv12, bgr, rgba, bgra\n"
        "  --format F           the engine's input and output format (default bgra)\n"
        "  --resources DIR      resource directory (default: the build tree's, or PREFIX/share/lumora/resources)\n"
        "  --faces FILE         tracked faces (JSON, points in image pixels)\n"
        "  --param CODE=VALUE[:NAME]  an effect parameter (code decimal or 0x hex)\n"
        "  --smooth V, --tone V, --sharpen V   the smoothing suite's three values (0..1)\n"
        "  --cosmetic skin|wrinkles|eyes|dark-circles|teeth=V   a cosmetic value (0..1), once per value\n"
        "  --lut NAME[:V]       colour lookup table image (resource name) and strength (default 1)\n"
        "  --frames N           frames to run (default 1)\n"
        "  --output FILE        output: .png writes an image, anything else the raw frame\n");
    std::printf("%s", reshapeUsage());
}

bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            error.clear();
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + flag;
            return false;
        }
        const std::string value = argv[++i];
        bool ok = true;
        long number = 0;
        float strength = 0;
        if (flag == "--input") {
            options.input = value;
        } else if (flag == "--output") {
            options.output = value;
        } else if (flag == "--faces") {
            options.faces = value;
        } else if (flag == "--resources") {
            options.resources = value;
        } else if (flag == "--size") {
            unsigned w = 0, h = 0;
            char tail = 0;
            ok = std::sscanf(value.c_str(), "%ux%u%c", &w, &h, &tail) == 2 && w > 0 && h > 0;
            options.rawWidth = w;
            options.rawHeight = h;
        } else if (flag == "--input-format") {
            options.rawFormat = formatFromName(value);
            ok = options.rawFormat >= 0;
        } else if (flag == "--format") {
            const int format = formatFromName(value);
            ok = format >= 0;
            options.format = static_cast<uint32_t>(format);
        } else if (flag == "--frames") {
            ok = parseInt(value, number) && number >= 1 && number <= 1000000;
            options.frames = static_cast<int>(number);
        } else if (flag == "--param") {
            EffectParam param;
            ok = parseParam(value, param);
            if (ok) options.params.push_back(param);
        } else if (flag == "--cosmetic") {
            EffectParam param;
            ok = parseCosmeticOption(value, param);
            if (ok) options.params.push_back(param);
        } else if (flag == "--lut") {
            const size_t colon = value.rfind(':');
            const std::string name = value.substr(0, colon);
            ok = !name.empty() && name.size() < sizeof(EffectParam::name) &&
                 (colon == std::string::npos ? (strength = 1.0f, true) : parseFloat(value.substr(colon + 1), strength));
            if (ok) options.params.push_back(makeParam(LUMORA_EFFECT_BASE, strength, name));
        } else if (EffectParam reshape{}; parseReshapeOption(flag, value, reshape, ok)) {
            if (ok) options.params.push_back(reshape);
        } else {
            ok = false;
            for (const Shorthand& s : kShorthands) {
                if (flag == s.flag && parseFloat(value, strength)) {
                    options.params.push_back(makeParam(s.code, strength));
                    ok = true;
                }
            }
            if (!ok) {
                error = "unknown option or bad value: " + flag + " " + value;
                return false;
            }
        }
        if (!ok) {
            error = "bad value for " + flag + ": " + value;
            return false;
        }
    }
    if (options.input.empty()) {
        error = "no --input given";
        return false;
    }
    return true;
}
