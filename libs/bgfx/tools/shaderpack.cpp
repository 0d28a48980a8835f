// shaderpack: packs one GLSL source into the layer's shader container.
//
//   lumora_shaderpack INPUT.vert|INPUT.frag OUTPUT.bin
//
// The stage follows the extension. Lines of the form #include "file.glsl" are
// replaced by that file (relative to the including file), recursively up to a
// depth of 8. The output is written to a temporary file and renamed, so
// concurrent builds never see half a container. Exit status 0 on success.
#include "../src/shader_container.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kMaxIncludeDepth = 8;

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The include target when line is an #include "..." directive.
bool includeTarget(const std::string& line, std::string& target)
{
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) {
        return false;
    }
    const size_t open = line.find('"', hash + 8);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) {
        return false;
    }
    target = line.substr(open + 1, close - open - 1);
    return true;
}

bool expand(const std::string& path, int depth, std::string& out)
{
    std::string text;
    if (!readFile(path, text)) {
        std::fprintf(stderr, "shaderpack: cannot read %s\n", path.c_str());
        return false;
    }
    if (depth > kMaxIncludeDepth) {
        std::fprintf(stderr, "shaderpack: includes nest deeper than %d at %s\n", kMaxIncludeDepth, path.c_str());
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string target;
        if (includeTarget(line, target)) {
            if (!expand(directoryOf(path) + target, depth + 1, out)) {
                return false;
            }
        } else {
            out += line;
            out += '\n';
        }
    }
    return true;
}

bool endsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT.vert|INPUT.frag OUTPUT.bin\n", argv[0]);
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    if (!endsWith(input, ".vert") && !endsWith(input, ".frag")) {
        std::fprintf(stderr, "shaderpack: %s is neither .vert nor .frag\n", input.c_str());
        return 2;
    }
    std::string text;
    if (!expand(input, 0, text)) {
        return 1;
    }
    const bgfx::ShaderStage stage = endsWith(input, ".vert") ? bgfx::ShaderStage::Vertex : bgfx::ShaderStage::Fragment;
    const std::string container = bgfx::writeShaderContainer(stage, text);
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(container.data(), static_cast<std::streamsize>(container.size()));
        if (!out) {
            std::fprintf(stderr, "shaderpack: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "shaderpack: cannot rename to %s\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
