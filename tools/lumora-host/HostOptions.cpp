/*
 * Turns the command line into a HostOptions by way of one table, kOptions, which also produces the
 * usage text. parseHostOptions finds the row for a flag and passes the next argument to that row's
 * apply function, which checks the value and stores it. Plain settings overwrite an earlier value,
 * while effect options append to options.params in command-line order. The small parsers above the
 * table report failure by returning false, and parseHostOptions alone words the error message.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EffectOption.h"

namespace {

// The whole text must be a number: "0.5x" and "" fail because strtof stops early or has nothing to
// read. strtof also takes "nan" and "inf", so they pass here.
bool parseFloat(const std::string& text, float& value) {
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// A whole decimal (or, with base 0, 0x-prefixed) number from min to max.
bool parseNumber(const std::string& text, long long min, long long max, long long& value, int base = 10) {
    // strtoll itself would accept a leading sign or space, so these are refused before it runs.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and never resets it, so an old error would
    // otherwise reject a good number.
    errno = 0;
    value = std::strtoll(text.c_str(), &end, base);
    return errno == 0 && end && *end == '\0' && value >= min && value <= max;
}

EffectParam makeParam(uint32_t code, float value, const std::string& name = "") {
    EffectParam param{};
    param.code = code;
    param.value = value;
    // The record starts zeroed and the copy stops one byte short, so the name stays
    // null-terminated. Callers that pass a name have already refused one that would be cut.
    std::strncpy(param.name, name.c_str(), sizeof param.name - 1);
    return param;
}

// CODE=VALUE[:NAME], code in decimal or 0x-prefixed hex.
bool parseParam(const std::string& text, EffectParam& param) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    // The first colon after '=' ends the value, so the name may hold further colons. For
    // "0x10=0.5:a", eq is 4 and colon is 8, which gives code 16, value 0.5 and name "a".
    const size_t colon = text.find(':', eq);
    long long code = 0;
    float value = 0;
    const std::string valueText = text.substr(eq + 1, colon == std::string::npos ? std::string::npos : colon - eq - 1);
    const std::string name = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (!parseNumber(text.substr(0, eq), 0, UINT32_MAX, code, 0) || !parseFloat(valueText, value) ||
        name.size() >= sizeof param.name)
        return false;
    // Written only once all parts are valid, so a failed parse leaves param as it was.
    param = makeParam(static_cast<uint32_t>(code), value, name);
    return true;
}

// WxH, each side from 1 to the engine's largest, checked before anything is
// allocated for the frame.
bool parseSize(const std::string& text, uint32_t& width, uint32_t& height) {
    // "640x480" splits at index 3 into 640 and 480. A second 'x' lands in the height text and
    // makes it fail as a number.
    const size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !parseNumber(text.substr(0, x), 1, LUMORA_MAX_FRAME_SIDE, w) ||
        !parseNumber(text.substr(x + 1), 1, LUMORA_MAX_FRAME_SIDE, h))
        return false;
    // Both sides are set together and are at least 1, so a non-zero rawWidth implies a non-zero
    // rawHeight; readInput relies on this.
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    return true;
}

// --cosmetic, --reshape and --item: an effect of the category by its name.
template <uint32_t Category>
bool parseNamed(const std::string& value, EffectParam& param) {
    // The category is a template argument so that each instance has the plain signature addParam
    // expects.
    return parseEffectOption(Category, value, param);
}

// An option whose value parses into one effect parameter.
template <bool (*Parse)(const std::string&, EffectParam&)>
bool addParam(const std::string& value, HostOptions& options) {
    EffectParam param{};
    if (!Parse(value, param)) return false;
    // Appending rather than replacing is what makes these options repeatable.
    options.params.push_back(param);
    return true;
}

// The effect code is a template argument because a table row holds a bare function pointer, which
// has no room for data of its own.
template <uint32_t Code>
bool addStrength(const std::string& value, HostOptions& options) {
    float strength = 0;
    if (!parseFloat(value, strength)) return false;
    options.params.push_back(makeParam(Code, strength));
    return true;
}

// Must differ from every category used in the table, or printHostUsage would leave out that
// category's names.
constexpr uint32_t kNoNames = UINT32_MAX;

// The options the host knows: add one by adding its row.
struct HostOption {
    const char* name;
    const char* value;  // the value in the usage text
    const char* help;
    // Applies the value; false for a bad one.
    bool (*apply)(const std::string& value, HostOptions& options);
    // The category whose effect names the usage text lists after help, or
    // kNoNames.
    uint32_t names = kNoNames;
};

// Row order is the order of the usage text. Every row takes exactly one value; --help takes none
// and is therefore handled in parseHostOptions. The lambdas must stay without captures to convert
// to the apply pointer.
const HostOption kOptions[] = {
    {"--input", "FILE", "PNG or JPEG image, or a raw frame with --size and --input-format",
     [](const std::string& v, HostOptions& o) { o.input = v; return !v.empty(); }},
    {"--size", "WxH", "size of a raw input frame (each side 1 to 16384)",
     [](const std::string& v, HostOptions& o) { return parseSize(v, o.rawWidth, o.rawHeight); }},
    {"--input-format", "F", "format of a raw input frame: nv12, bgr, rgba, bgra",
     [](const std::string& v, HostOptions& o) { return (o.rawFormat = formatFromName(v)) >= 0; }},
    {"--format", "F", "the engine's input and output format (default bgra)",
     [](const std::string& v, HostOptions& o) {
         const int format = formatFromName(v);
         // An unknown name stores a wrapped -1 here, but the false returned next ends the parsing
         // with an error.
         o.format = static_cast<uint32_t>(format);
         return format >= 0;
     }},
    {"--resources", "DIR", "resource directory (default: the build tree's, or PREFIX/share/lumora/resources)",
     [](const std::string& v, HostOptions& o) { o.resources = v; return true; }},
    {"--faces", "FILE", "tracked faces (JSON, points in image pixels; at most 64 MiB)",
     [](const std::string& v, HostOptions& o) { o.faces = v; return !v.empty(); }},
    {"--param", "CODE=VALUE[:NAME]", "an effect parameter (code decimal or 0x hex)", addParam<parseParam>},
    {"--smooth", "V", "the smoothing suite's smoothing (0..1)", addStrength<LUMORA_EFFECT_SMOOTH>},
    {"--tone", "V", "the smoothing suite's skin tone (0..1)", addStrength<LUMORA_EFFECT_TONE>},
    {"--sharpen", "V", "the smoothing suite's sharpening (0..1)", addStrength<LUMORA_EFFECT_SHARPEN>},
    {"--cosmetic", "NAME=V", "a cosmetic value (repeatable):", addParam<parseNamed<LUMORA_EFFECT_COSMETIC>>,
     LUMORA_EFFECT_COSMETIC},
    {"--lut", "NAME[:V]", "colour lookup table image (resource name) and strength (default 1)",
     [](const std::string& v, HostOptions& o) {
         // The last colon splits here, unlike in parseParam: "a:b.png:0.5" is the name "a:b.png"
         // at 0.5. Without a colon, substr takes the whole text and the strength stays 1. Text
         // after the last colon must be a number, so "a:b.png" alone is refused.
         const size_t colon = v.rfind(':');
         const std::string name = v.substr(0, colon);
         float strength = 1.0f;
         if (name.empty() || name.size() >= sizeof(EffectParam::name) ||
             (colon != std::string::npos && !parseFloat(v.substr(colon + 1), strength)))
             return false;
         o.params.push_back(makeParam(LUMORA_EFFECT_LUT, strength, name));
         return true;
     }},
    {"--reshape", "NAME=V", "a reshape slider (repeatable):", addParam<parseNamed<LUMORA_EFFECT_RESHAPE>>,
     LUMORA_EFFECT_RESHAPE},
    {"--item", "NAME=V", "a mesh item (repeatable):", addParam<parseNamed<LUMORA_EFFECT_MESH_ITEM>>,
     LUMORA_EFFECT_MESH_ITEM},
    {"--frames", "N", "frames to run (default 1)",
     [](const std::string& v, HostOptions& o) {
         long long frames = 0;
         if (!parseNumber(v, 1, 1000000, frames)) return false;
         // The upper limit of 1000000 keeps this cast exact.
         o.frames = static_cast<int>(frames);
         return true;
     }},
    {"--output", "FILE", "output: .png writes an image, anything else the raw frame",
     [](const std::string& v, HostOptions& o) { o.output = v; return !v.empty(); }},
    {"--before-after", "FILE", "a PNG of the input and the result side by side",
     [](const std::string& v, HostOptions& o) { o.beforeAfter = v; return !v.empty(); }},
};

const HostOption* findOption(const std::string& name) {
    for (const HostOption& option : kOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

}  // namespace

int formatFromName(const std::string& name) {
    static const char* names[] = {"nv12", "bgr", "bgr2", "rgba", "bgra"};
    // The index is itself the format code, for example 3 for "rgba", so the order of the names
    // must follow the LUMORA_FORMAT_* codes. A new name also needs the loop bound raised.
    for (int i = 0; i < 5; ++i) {
        if (name == names[i]) return i;
    }
    return -1;
}

void printHostUsage() {
    std::printf("usage: lumora-host --input FILE [options]\n");
    for (const HostOption& option : kOptions) {
        const std::string flag = std::string(option.name) + " " + option.value;
        // Rows with a category end their help with a colon, and the effect names follow it after a
        // space.
        const std::string names = option.names == kNoNames ? "" : " " + effectOptionNames(option.names);
        std::printf("  %-26s %s%s\n", flag.c_str(), option.help, names.c_str());
    }
    std::printf("  %-26s %s\n", "--help", "this text");
}

bool parseHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            // An empty error is how runHost tells a help request (exit code 0) from a bad command
            // line. Options before --help have already been applied, so a bad one there is
            // reported instead.
            error.clear();
            return false;
        }
        const HostOption* option = findOption(flag);
        if (!option) {
            error = "unknown option: " + flag;
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + flag;
            return false;
        }
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // "--", and the index moves past it.
        const std::string value = argv[++i];
        if (!option->apply(value, options)) {
            error = "bad value for " + flag + ": " + value;
            return false;
        }
    }
    // Checked after the loop because --input may stand anywhere on the line.
    if (options.input.empty()) {
        error = "no --input given";
        return false;
    }
    return true;
}
