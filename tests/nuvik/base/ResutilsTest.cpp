// The resource loaders against a temporary resource root: whole files,
// memory blocks, the shader folder of the running renderer, programs and
// textures. The layer runs on Noop except where a program must link.
#include "nuvik/base/src/resutils.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <bimg/encode.h>
#include <bx/debug.h>
#include <bx/file.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/log/Logger.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/support/FailureCapture.h"
#include "tests/support/FrameworkLogCapture.h"
#include "tools/lumora-pack/ResourcePacking.h"
#include "tests/support/EngineFixture.h"

namespace {

// A shader container as the layer reads it: stage magic, version 1, length, text.
std::string container(bool vertex, const std::string& text) {
    // Four magic bytes and two 32-bit words, so the text starts at byte 12. The words are copied
    // in the byte order of the machine that runs the test.
    std::string out = vertex ? "LVS1" : "LFS1";
    const uint32_t words[2] = {1, static_cast<uint32_t>(text.size())};
    out.append(reinterpret_cast<const char*>(words), sizeof(words));
    return out + text;
}

// A grey R,G,B,A PNG of any size.
bool writePng(const std::string& path, uint32_t width, uint32_t height) {
    // Widened to size_t before multiplying, so the byte count is not worked out in 32 bits. The
    // alpha byte is 200 like the colours.
    const std::vector<uint8_t> pixels(size_t(width) * height * 4, 200);
    bx::FileWriter writer;
    if (!writer.open(bx::FilePath(path.c_str()), false, nullptr)) {
        return false;
    }
    const int32_t written =
        bimg::imageWritePng(&writer, width, height, width * 4, pixels.data(), bimg::TextureFormat::RGBA8, false);
    writer.close();
    return written > 0;
}

// Gives each test a temporary resource root filled with small files: sound, empty, packed, cut
// short and undecodable. The base fixture is set up first and torn down last, so the layer is
// running for as long as the files exist.
class ResutilsTest : public fusion_test::NoopRenderTest {
protected:
    void SetUp() override {
        NoopRenderTest::SetUp();
        // A writable array, because mkdtemp() replaces the X's in place; the path is copied into
        // dir_ only after that.
        char pattern[] = "/tmp/lumora-resutils-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Set without a closing slash; the loaders put one between the root and the file name, as
        // the logged path in MissingFileLogsTheJoinedName shows.
        ResourceManager::getInstance().setReadRoot(dir_);
        ASSERT_EQ(mkdir((dir_ + "/shaders").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir_ + "/shaders/dx9").c_str(), 0755), 0);
        write("doc.json", "{\"a\": 1}");
        write("empty.bin", "");
        write("shaders/dx9/vs_test.bin", container(true, "void main() { gl_Position = vec4(0.0); }"));
        // This text is no container, so loading vs_test would fail if the loader preferred this
        // file to the .bin beside it.
        write("shaders/dx9/vs_test.rzq", "never read");
        const std::string shader = container(true, "void main() { gl_Position = vec4(0.0); }");
        const lumora_pack::Bytes packed = lumora_pack::packRzq(lumora_pack::Bytes(shader.begin(), shader.end()), true);
        write("shaders/dx9/vs_only.rzq", std::string(packed.begin(), packed.end()));
        // The same container without its last 8 bytes, so that it is found and opened but cannot
        // be unpacked.
        write("shaders/dx9/vs_damaged.rzq", std::string(packed.begin(), packed.end() - 8));
        write("garbage.png", std::string(64, 'x'));
    }
    void TearDown() override {
        ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
        NoopRenderTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // when write() returns.
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }

    std::string dir_;
};

TEST_F(ResutilsTest, LoadFileGivesTheWholeFileAndItsSize) {
    const struct {
        const char* name;
        const char* expected;  // null: the load fails
    } cases[] = {
        {"doc.json", "{\"a\": 1}"}, {"empty.bin", nullptr}, {"missing.json", nullptr}, {"shaders", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so that the 0 after a failed load shows the loader
        // wrote it.
        uint32_t size = 77;
        void* data = loadFile(c.name, &size);
        if (c.expected == nullptr) {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, 0u);
            continue;
        }
        ASSERT_NE(data, nullptr);
        // Built from pointer and size because loadFile() gives the file's bytes alone; the added
        // zero at the end is what loadMem() offers.
        EXPECT_EQ(std::string(static_cast<const char*>(data), size), c.expected);
        unloadFile(data);
    }
    // The size pointer is optional, on the failing path as well.
    EXPECT_EQ(loadFile("missing.json", nullptr), nullptr);
}

TEST_F(ResutilsTest, MissingFileLogsTheJoinedName) {
    lumora_test::FrameworkLogCapture log;
    EXPECT_EQ(loadFile("missing.json", nullptr), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(log.lines()[0].message, "failed open: " + dir_ + "/missing.json");
}

// The debugger output tells a file that did not open from one that opened
// but could not be read.
TEST_F(ResutilsTest, LoadFileFailuresSayOpenOrRead) {
    std::ofstream(dir_ + "/big.bin").close();
    // Grows the empty file to 256 MiB without writing any data. It opens like any other file, but
    // its size makes the read fail, which gives the last case its line.
    ASSERT_EQ(truncate((dir_ + "/big.bin").c_str(), int64_t(256) << 20), 0);  // sparse
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"missing.json", "nuvik/base/src/resutils(50): Failed to open: missing.json\n"},
        {"shaders", "nuvik/base/src/resutils(50): Failed to open: shaders\n"},
        {"empty.bin", "nuvik/base/src/resutils(50): Failed to read: empty.bin\n"},
        {"big.bin", "nuvik/base/src/resutils(50): Failed to read: big.bin\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        // Sends the debugger output to a temporary file for this one load. It is switched back
        // before the checks, so nothing later writes into a file that is about to be closed.
        bx::setDebugOutputForTest(1, out);
        EXPECT_EQ(loadFile(c.name, nullptr), nullptr);
        bx::setDebugOutputForTest(-1, nullptr);
        // The stream stands at its end after the writes; C also requires a repositioning between
        // writing to and reading from the same stream.
        std::rewind(out);
        char text[256] = {};
        // fread() is an argument of the string's constructor, so the buffer is filled before the
        // string copies it. The read stops one byte short of the buffer's size, and the length it
        // returns is what limits the string.
        EXPECT_EQ(std::string(text, std::fread(text, 1, sizeof text - 1, out)), c.line);
        std::fclose(out);
    }
}

TEST_F(ResutilsTest, LoadMemIsOneByteLongerAndEndsInZero) {
    const bgfx::Memory* memory = loadMem(getFileReader(), "doc.json");
    ASSERT_NE(memory, nullptr);
    // The document has 8 characters, so the block is 9 bytes with the zero at index 8. The next
    // check reads it as a C string and relies on that zero.
    ASSERT_EQ(memory->size, 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory->data)), "{\"a\": 1}");
    EXPECT_EQ(memory->data[8], 0);
    // Consumed (and so freed) by the layer.
    bgfx::destroy(bgfx::createIndexBuffer(memory));
    EXPECT_EQ(loadMem(getFileReader(), "missing.json"), nullptr);
}

// Noop reads "shaders/dx9/"; a ".bin" wins over the ".rzq" of the same name,
// a ".rzq" alone is deciphered (and inflated), a damaged one gives nothing.
TEST_F(ResutilsTest, ShadersComeFromTheRunningRenderersFolder) {
    const bgfx::ShaderHandle shader = loadShader(getFileReader(), "vs_test");
    EXPECT_TRUE(bgfx::isValid(shader));
    bgfx::destroy(shader);
    // Only a .rzq exists under this name, so a valid handle means it was found and unpacked.
    const bgfx::ShaderHandle fromContainer = loadShader(getFileReader(), "vs_only");
    EXPECT_TRUE(bgfx::isValid(fromContainer));
    bgfx::destroy(fromContainer);
    {
        lumora_test::FailureCapture failures;
        EXPECT_FALSE(bgfx::isValid(loadShader(getFileReader(), "vs_damaged")));
        // The second failing load of the same file; the capture is still expected to hold a single
        // message for both.
        EXPECT_FALSE(bgfx::isValid(loadProgram("vs_damaged", nullptr)));
        EXPECT_EQ(failures.messages(), std::vector<std::string>{
                                           "cannot load shader \"shaders/dx9/vs_damaged.rzq\": not a sound .rzq container"});
    }
    EXPECT_FALSE(bgfx::isValid(loadShader(getFileReader(), "vs_missing")));
    EXPECT_FALSE(bgfx::isValid(loadProgram("vs_missing", "fs_missing")));
    // A named fragment shader that does not load gives no program, not a
    // vertex-only one.
    EXPECT_FALSE(bgfx::isValid(loadProgram("vs_test", "fs_missing")));
    // A null fragment name asks for a vertex-only program, unlike a name that cannot be loaded.
    const bgfx::ProgramHandle vertexOnly = loadProgram("vs_test", nullptr);
    EXPECT_TRUE(bgfx::isValid(vertexOnly));
    bgfx::destroy(vertexOnly);
}

TEST_F(ResutilsTest, TexturesDecodeIntoRgba8OrFail) {
    const std::string photo = lumora_test::resourceDir() + "/samples/astronaut.png";
    bgfx::TextureInfo info{};
    const bgfx::TextureHandle texture = loadTexture(photo.c_str(), 0, 0, &info);
    ASSERT_TRUE(bgfx::isValid(texture));
    EXPECT_EQ(info.width, 512);
    EXPECT_EQ(info.height, 512);
    EXPECT_EQ(info.format, bgfx::TextureFormat::RGBA8);
    EXPECT_EQ(info.storageSize, 512u * 512u * 4u);
    bgfx::destroy(texture);
    for (const char* name : {"garbage.png", "empty.bin", "missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(bgfx::isValid(loadTexture(name)));
    }
    bgfx::frame();
}

// info follows the decoded image also when the layer refuses the texture; a
// side beyond 16 bits is refused before it could wrap into another size.
TEST_F(ResutilsTest, TextureInfoFollowsEveryDecodedImage) {
    // 16385 still fits in 16 bits, so the info reports it although the texture is refused. 70000
    // does not fit and would wrap to 70000 - 65536 = 4464; it is refused earlier and the info
    // stays at 0.
    const struct {
        uint32_t width, height;
        bool valid;
        uint16_t infoWidth;
    } cases[] = {{16, 8, true, 16}, {16385, 1, false, 16385}, {70000, 1, false, 0}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        SCOPED_TRACE(name);
        ASSERT_TRUE(writePng(dir_ + "/" + name, c.width, c.height));
        bgfx::TextureInfo info{};
        const bgfx::TextureHandle texture = loadTexture(name.c_str(), 0, 0, &info);
        EXPECT_EQ(bgfx::isValid(texture), c.valid);
        EXPECT_EQ(info.width, c.infoWidth);
        // Only the first case gives a handle to release.
        if (bgfx::isValid(texture)) {
            bgfx::destroy(texture);
        }
    }
    bgfx::frame();
}

// Kept apart from ResutilsTest because linking a program needs a real GL renderer, which Noop does
// not provide. It has none of the temporary files, so its shaders come from outside this test.
class ResutilsGlTest : public fusion_test::GlRenderTest {};

TEST_F(ResutilsGlTest, TheCopyProgramLinks) {
    const bgfx::ProgramHandle program = loadProgram("vs_simple", "fs_simple");
    EXPECT_TRUE(bgfx::isValid(program));
    bgfx::destroy(program);
}

}  // namespace
