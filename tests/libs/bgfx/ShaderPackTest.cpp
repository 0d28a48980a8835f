// The packing tool writes the documented container (includes resolved), and
// createShader accepts exactly such containers, with or without a trailing NUL.
#include "libs/bgfx/LayerTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace layertest {
namespace {

// The tool beside the tests in the build tree: <build>/libs/bgfx, with the
// test binary in <build>/tests.
std::string toolPath()
{
    // The variable, when set, takes precedence and names the root of the build tree, which allows
    // the test binary to sit elsewhere.
    if (const char* binaryDir = std::getenv("LUMORA_TEST_BINARY_DIR")) {
        return std::string(binaryDir) + "/libs/bgfx/lumora_shaderpack";
    }
    char self[4096];
    // readlink does not terminate the string, so the length it returns is what bounds the path
    // below. On failure the empty result makes the access check in SetUp fail with a clear
    // message.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) {
        return {};
    }
    const std::string exe(self, static_cast<size_t>(length));
    // Drops the binary's own name and steps up one folder: <build>/tests/name becomes
    // <build>/tests/../libs/bgfx/lumora_shaderpack.
    return exe.substr(0, exe.rfind('/')) + "/../libs/bgfx/lumora_shaderpack";
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the tool is started.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened yields an empty string, which then fails the caller's comparison.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool through the shell and returns its exit code, or -1 if it did not exit normally, so
// a crash is never taken for success. Paths are in single quotes because the test folder's name
// holds a space. The defines are left unquoted so that the shell splits them into separate
// options.
int runTool(const std::string& input, const std::string& output, const std::string& depfile = "",
            const std::string& defines = "")
{
    const std::string command = "'" + toolPath() + "' " + defines + " '" + input + "' '" + output + "'" +
                                (depfile.empty() ? "" : " '" + depfile + "'") + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh folder per test (its name holds a space, as user paths may), and the
// layer started on the fixture's back end.
template <typename Layer>
class PackingTest : public Layer {
protected:
    void SetUp() override
    {
        // Checked before the folder is named, so that a missing tool ends the test here and leaves
        // TearDown nothing to remove.
        ASSERT_EQ(::access(toolPath().c_str(), X_OK), 0) << toolPath();
        // The process id keeps test binaries running at the same time apart. Tests within one
        // process reuse the name, which works because TearDown deletes the folder each time.
        mDir = ::testing::TempDir() + "shaderpack " + std::to_string(::getpid()) + "/";
        ASSERT_EQ(std::system(("mkdir -p '" + mDir + "lib'").c_str()), 0);
        Layer::SetUp();
    }
    void TearDown() override
    {
        if (!mDir.empty()) {
            std::system(("rm -rf '" + mDir + "'").c_str());
        }
        Layer::TearDown();
    }
    // Ends in a slash, so tests append file names directly. It stays empty until SetUp has found
    // the tool.
    std::string mDir;
};

// Starts the layer on the no-op renderer, so the container checks need neither a GL context nor a
// driver that accepts the shader text.
class NoopLayerTest : public LayerTest {
protected:
    void SetUp() override { start(bgfx::RendererType::Noop); }
};

using ShaderPackTest = PackingTest<NoopLayerTest>;
using ShaderPackGlTest = PackingTest<GlLayerTest>;

// Follows a shader from source text through the tool to createShader, comparing the packed bytes
// with a container built by the test helper. It ends with the two failures the tool must report, a
// missing input and a missing include.
TEST_F(ShaderPackTest, PacksWithIncludesAndRoundTripsThroughCreateShader)
{
    writeText(mDir + "common.glsl", "vec4 tint(vec4 c) { return c; }\n");
    writeText(mDir + "fs_test.frag",
              "out vec4 o_color;\n#include \"common.glsl\"\nvoid main() { o_color = tint(vec4(1.0)); }\n");
    writeText(mDir + "vs_test.vert", "in vec3 a_position;\nvoid main() { gl_Position = vec4(a_position, 1.0); }\n");
    ASSERT_EQ(runTool(mDir + "fs_test.frag", mDir + "fs_test.bin"), 0);
    ASSERT_EQ(runTool(mDir + "vs_test.vert", mDir + "vs_test.bin"), 0);

    const std::string expanded = "out vec4 o_color;\n#line 1 1 // common.glsl\nvec4 tint(vec4 c) { return c; }\n"
                                 "#line 3 0 // fs_test.frag\nvoid main() { o_color = tint(vec4(1.0)); }\n";
    const std::vector<uint8_t> expected = packShader(false, expanded);
    const std::string fragment = readText(mDir + "fs_test.bin");
    EXPECT_EQ(std::vector<uint8_t>(fragment.begin(), fragment.end()), expected);
    EXPECT_EQ(readText(mDir + "vs_test.bin").substr(0, 4), "LVS1");

    // The loader's copy carries one trailing NUL; an encrypted resource none.
    for (const std::string& name : {std::string("fs_test.bin"), std::string("vs_test.bin")}) {
        std::string bytes = readText(mDir + name);
        for (const bool terminated : {true, false}) {
            // The buffer is made one byte longer for the terminated variant. createShader takes
            // the memory over, so a new block is needed for each attempt.
            const bgfx::Memory* mem = bgfx::alloc(static_cast<uint32_t>(bytes.size() + (terminated ? 1 : 0)));
            std::copy(bytes.begin(), bytes.end(), mem->data);
            if (terminated) {
                mem->data[bytes.size()] = 0;
            }
            const bgfx::ShaderHandle shader = bgfx::createShader(mem);
            EXPECT_TRUE(bgfx::isValid(shader)) << name << (terminated ? " with NUL" : "");
            bgfx::destroy(shader);
        }
    }
    EXPECT_NE(runTool(mDir + "missing.frag", mDir + "missing.bin"), 0);
    writeText(mDir + "fs_broken.frag", "#include \"absent.glsl\"\n");
    EXPECT_NE(runTool(mDir + "fs_broken.frag", mDir + "fs_broken.bin"), 0);
}

// -D options become defines ahead of the text (after a #version line), and
// the source keeps its own line numbers.
TEST_F(ShaderPackTest, DefinesMakeVariantsOfOneSource)
{
    writeText(mDir + "fs_v.frag", "out vec4 o_color;\nvoid main() { o_color = vec4(FLAG); }\n");
    writeText(mDir + "fs_w.frag", "#version 330 core\nvoid main() {}\n");
    // The empty argument leaves out the dependency file. -DFLAG=0.5 keeps its value, and -DOTHER
    // without one becomes 1.
    ASSERT_EQ(runTool(mDir + "fs_v.frag", mDir + "fs_v.bin", "", "-DFLAG=0.5 -DOTHER"), 0);
    ASSERT_EQ(runTool(mDir + "fs_w.frag", mDir + "fs_w.bin", "", "-DFLAG=1"), 0);
    const std::vector<uint8_t> v = packShader(
        false, "#define FLAG 0.5\n#define OTHER 1\n#line 1 0\nout vec4 o_color;\nvoid main() { o_color = vec4(FLAG); }\n");
    // GLSL wants #version ahead of everything but comments and blank space, so the defines go
    // after it and the numbering resumes at 2. In the variant without #version it restarts at 1.
    const std::vector<uint8_t> w = packShader(false, "#version 330 core\n#define FLAG 1\n#line 2 0\nvoid main() {}\n");
    const std::string packedV = readText(mDir + "fs_v.bin"), packedW = readText(mDir + "fs_w.bin");
    EXPECT_EQ(std::vector<uint8_t>(packedV.begin(), packedV.end()), v);
    EXPECT_EQ(std::vector<uint8_t>(packedW.begin(), packedW.end()), w);
}

// The dependency file names the output and every file read, nested includes
// and paths with spaces included, so the build repacks on any of them.
TEST_F(ShaderPackTest, DependencyFileListsEveryFileRead)
{
    writeText(mDir + "lib/colour.glsl", "#include \"tone.glsl\"\n");
    writeText(mDir + "lib/tone.glsl", "vec4 tone(vec4 c) { return c; }\n");
    // tone.glsl is reached twice, through colour.glsl and directly, but must be listed once.
    // Inside colour.glsl it is named relative to that file's own folder, lib.
    writeText(mDir + "fs_a.frag", "#include \"lib/colour.glsl\"\n#include \"lib/tone.glsl\"\nvoid main() {}\n");
    ASSERT_EQ(runTool(mDir + "fs_a.frag", mDir + "fs_a.bin", mDir + "fs_a.d"), 0);

    // Spaces are written as backslash-space in the rule, since a plain space there separates one
    // file name from the next.
    std::string escaped;
    for (const char c : mDir) {
        escaped += c == ' ' ? std::string("\\ ") : std::string(1, c);
    }
    EXPECT_EQ(readText(mDir + "fs_a.d"), escaped + "fs_a.bin: " + escaped + "fs_a.frag " + escaped +
                                             "lib/colour.glsl " + escaped + "lib/tone.glsl\n");
}

// The driver's error lines give the line where the fault is written, after an
// include and inside one. (Mesa prints every source string as 0; the packed
// text's #line comments name the files.)
TEST_F(ShaderPackGlTest, DriverErrorLinesPointAtTheSourceLine)
{
    const struct {
        const char* name;
        std::string helperLine;
        std::string mainLine;
        const char* expected;
    } cases[] = {
        {"after the include", "", "undeclared_name;", ":5("},
        {"inside the include", "undeclared_helper;", "", ":3("},
    };
    for (const auto& c : cases) {
        writeText(mDir + "lib/helpers.glsl", "// helpers\nvec4 helperA(vec4 c) { return c; }\nvoid helperB() { " +
                                                 c.helperLine + " }\n");
        writeText(mDir + "fs_err.frag", "out vec4 o_color;\n#include \"lib/helpers.glsl\"\n\nvoid main() {\n    " +
                                           c.mainLine + "\n    o_color = helperA(vec4(1.0));\n}\n");
        // The tool succeeds even with an undeclared name, because it resolves text and does not
        // compile. The error appears when the driver receives the shader.
        ASSERT_EQ(runTool(mDir + "fs_err.frag", mDir + "fs_err.bin"), 0) << c.name;
        const std::string bytes = readText(mDir + "fs_err.bin");
        const bgfx::ShaderHandle shader =
            bgfx::createShader(bgfx::copy(bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_FALSE(bgfx::isValid(shader)) << c.name;
        EXPECT_NE(mCallback.lastTrace.find(c.expected), std::string::npos) << c.name << ": " << mCallback.lastTrace;
    }
}

TEST_F(ShaderPackTest, CreateShaderRejectsMalformedContainers)
{
    std::vector<uint8_t> good = packShader(true, "void main() {}");
    // Returns a changed copy and leaves good untouched, so each altered case differs from a valid
    // container in a single byte.
    const auto mutate = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Byte 1 is the stage letter in the LVS1 tag, byte 4 belongs to the version and byte 8 to the
    // text length. The text is 14 bytes long, so a length of 200 reaches past the end. The 8-byte
    // case stops before the length itself.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"unknown stage", mutate(1, 'X')},
        {"future version", mutate(4, 2)},
        {"length beyond the data", mutate(8, 200)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        // The counter runs on across cases, so it is sampled each time. A rejected container must
        // raise exactly one fatal report as well as return an invalid handle.
        const int fatalsBefore = mCallback.fatals;
        const bgfx::ShaderHandle shader =
            bgfx::createShader(bgfx::copy(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
        EXPECT_FALSE(bgfx::isValid(shader)) << c.name;
        EXPECT_EQ(mCallback.fatals, fatalsBefore + 1) << c.name;
    }
}

} // namespace
} // namespace layertest
