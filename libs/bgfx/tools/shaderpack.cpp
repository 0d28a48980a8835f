// shaderpack: packs one GLSL source into the layer's shader container.
//
//   lumora_shaderpack [-DNAME=VALUE ...] INPUT.vert|INPUT.frag OUTPUT.bin [OUTPUT.d]
//
// Each -D option becomes a "#define NAME VALUE" line ahead of the source (after
// its #version line, when it has one), so one source packs into variants.
// The stage follows the extension. Lines of the form #include "file.glsl" are
// replaced by that file (relative to the including file), recursively up to a
// depth of 8. Each included text starts with "#line 1 N" and the including
// file resumes with a #line of its own next line, so the driver's error lines
// give the line in the file where the fault is written. N, the source string,
// is 0 for INPUT and 1, 2, ... for includes in the order they first appear,
// for drivers that print it; the #line comment names the file. With OUTPUT.d the tool also writes a make-style dependency file
// listing INPUT and every file it included, so the build repacks when any of
// them changes. Outputs are written to temporary files and renamed, so
// concurrent builds never see half a file. Exit status 0 on success.
#include "../src/shader_container.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Every file read so far, in the order of first appearance: the index is the
// GLSL source string number.
using SourceFiles = std::vector<std::string>;

size_t sourceNumber(SourceFiles& files, const std::string& path)
{
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i] == path) {
            return i;
        }
    }
    files.push_back(path);
    return files.size() - 1;
}

// A #line directive; its comment names the file (without its folder).
void appendLine(std::string& out, size_t line, size_t source, const std::string& path)
{
    const std::string name = path.substr(directoryOf(path).size());
    out += "#line " + std::to_string(line) + " " + std::to_string(source) + " // " + name + "\n";
}

bool expand(const std::string& path, int depth, SourceFiles& files, std::string& out)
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
    const size_t number = sourceNumber(files, path);
    std::istringstream lines(text);
    std::string line;
    size_t lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::string target;
        if (includeTarget(line, target)) {
            const std::string included = directoryOf(path) + target;
            appendLine(out, 1, sourceNumber(files, included), included);
            if (!expand(included, depth + 1, files, out)) {
                return false;
            }
            appendLine(out, lineNumber + 1, number, path);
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

// A path as make reads it in a dependency file.
std::string escapeForMake(const std::string& path)
{
    std::string escaped;
    for (const char c : path) {
        if (c == ' ' || c == '#') {
            escaped += '\\';
        } else if (c == '$') {
            escaped += '$';
        }
        escaped += c;
    }
    return escaped;
}

// Writes text to a temporary file beside path and renames it into place.
bool writeAtomically(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            std::fprintf(stderr, "shaderpack: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "shaderpack: cannot rename to %s\n", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// "#define NAME VALUE" of a -DNAME=VALUE option (VALUE 1 without "=").
bool defineLine(const std::string& option, std::string& line)
{
    if (option.compare(0, 2, "-D") != 0 || option.size() < 3) {
        return false;
    }
    const std::string body = option.substr(2);
    const size_t equals = body.find('=');
    line = "#define " + (equals == std::string::npos ? body + " 1" : body.substr(0, equals) + " " +
                                                                         body.substr(equals + 1)) + "\n";
    return true;
}

// text with the defines placed after its #version line, or ahead of it; a
// #line after them keeps the driver's line numbers those of the source.
std::string withDefines(const std::string& text, const std::string& defines)
{
    if (defines.empty()) {
        return text;
    }
    if (text.compare(0, 8, "#version") != 0) {
        return defines + "#line 1 0\n" + text;
    }
    const size_t end = text.find('\n');
    return end == std::string::npos ? text + "\n" + defines
                                    : text.substr(0, end + 1) + defines + "#line 2 0\n" + text.substr(end + 1);
}

} // namespace

int main(int argc, char** argv)
{
    std::string defines;
    int first = 1;
    for (std::string line; first < argc && defineLine(argv[first], line); ++first) {
        defines += line;
    }
    const int rest = argc - first;
    if (rest != 2 && rest != 3) {
        std::fprintf(stderr, "usage: %s [-DNAME=VALUE ...] INPUT.vert|INPUT.frag OUTPUT.bin [OUTPUT.d]\n", argv[0]);
        return 2;
    }
    const std::string input = argv[first];
    const std::string output = argv[first + 1];
    if (!endsWith(input, ".vert") && !endsWith(input, ".frag")) {
        std::fprintf(stderr, "shaderpack: %s is neither .vert nor .frag\n", input.c_str());
        return 2;
    }
    SourceFiles files;
    std::string text;
    if (!expand(input, 0, files, text)) {
        return 1;
    }
    text = withDefines(text, defines);
    if (rest == 3) {
        std::string rule = escapeForMake(output) + ":";
        for (const std::string& file : files) {
            rule += " " + escapeForMake(file);
        }
        if (!writeAtomically(argv[first + 2], rule + "\n")) {
            return 1;
        }
    }
    const bgfx::ShaderStage stage = endsWith(input, ".vert") ? bgfx::ShaderStage::Vertex : bgfx::ShaderStage::Fragment;
    return writeAtomically(output, bgfx::writeShaderContainer(stage, text)) ? 0 : 1;
}
