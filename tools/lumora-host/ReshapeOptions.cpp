/*
 * Turns a --reshape or --item argument of the form NAME=VALUE into one effect record. The flag
 * picks one of two constant tables, the text before the first '=' is looked up there for its code,
 * and the text after it is read as the strength. The return value only says whether the flag
 * belongs here, while ok says whether its value was usable.
 */
#include "ReshapeOptions.h"

#include <cstdlib>

namespace {

struct Named {
    const char* name;
    uint32_t code;
};

// The category sits above the id in one code: nose-width is 0x2000 | 301 = 0x212d.
constexpr uint32_t kReshape = 0x2000;
constexpr uint32_t kMeshItem = 0x3000;

constexpr Named kSliders[] = {
    {"slim", kReshape | 1},          {"vjaw", kReshape | 4},         {"chin", kReshape | 2},
    {"forehead", kReshape | 3},      {"eye-size", kReshape | 204},   {"eye-distance", kReshape | 205},
    {"nose-width", kReshape | 301},  {"nose-length", kReshape | 302}, {"nose-tip", kReshape | 305},
    {"mouth-size", kReshape | 401},  {"mouth-height", kReshape | 403},
};
constexpr Named kItems[] = {{"basic3", kMeshItem | 0}, {"duanlian", kMeshItem | 1}, {"dayan", kMeshItem | 2}};

// Matches the whole name, case included; code keeps its old value when nothing matches.
template <size_t N>
bool lookUp(const Named (&table)[N], const std::string& name, uint32_t& code) {
    for (const Named& entry : table) {
        if (name == entry.name) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

}  // namespace

bool parseReshapeOption(const std::string& flag, const std::string& value, EffectParam& param, bool& ok) {
    const bool slider = flag == "--reshape";
    if (!slider && flag != "--item") {
        return false;
    }
    const size_t eq = value.find('=');
    uint32_t code = 0;
    char* end = nullptr;
    const std::string number = eq == std::string::npos ? "" : value.substr(eq + 1);
    const float strength = std::strtof(number.c_str(), &end);
    // strtof stops at the first character it cannot read, so "slim=0.5x" leaves end on the 'x' and
    // fails. An empty number needs its own test, because there end already points at the
    // terminator.
    ok = eq != std::string::npos && !number.empty() && end != nullptr && *end == '\0' &&
         (slider ? lookUp(kSliders, value.substr(0, eq), code) : lookUp(kItems, value.substr(0, eq), code));
    // The record is overwritten even when ok is false, with code 0 for an unknown name, so look at
    // ok before using it.
    param = EffectParam{};
    param.code = code;
    param.value = strength;
    return true;
}
