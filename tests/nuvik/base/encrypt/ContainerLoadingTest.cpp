// Resources shipped as containers through the real loaders on GL: a program
// whose shaders are ".rzq" files (one deflated) draws exactly what the plain
// program draws, and an "ENCR" texture holds exactly the plain file's pixels.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/resutils.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/support/TemporaryResourceRoot.h"
#include "tools/lumora-pack/ResourcePacking.h"
#include "tests/support/EngineFixture.h"

namespace {

using lumora_pack::Bytes;

// A path that cannot be opened gives an empty vector and no error, so a test that depends on the
// content has to check the size itself.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An unset variable and an empty one both come back as "", because building a std::string from
// getenv's null result would be undefined.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class ContainerLoadingTest : public fusion_test::GlRenderTest {
protected:
    // The iterator range keeps zero bytes inside a container; going through a C string would cut
    // it at the first one.
    void write(const std::string& name, const Bytes& bytes) {
        root_.write(name, std::string(bytes.begin(), bytes.end()));
    }

    // The pass's pixels over a pattern with shaders read from root.
    std::vector<uint8_t> drawWith(const std::string& root, const std::vector<uint8_t>& pattern) {
        // The read root is process-wide and stays set after this call, so it has to be in place
        // before the pass is built and loads its shaders by bare name.
        ResourceManager::getInstance().setReadRoot(root);
        fusion::FrameBuffer* input = fusion::FrameBufferPool::getInstance().acquire(16, 8, bgfx::TextureFormat::BGRA8);
        fusion::FrameBuffer* target = fusion::FrameBufferPool::getInstance().acquire(16, 8, bgfx::TextureFormat::BGRA8);
        // The pattern has to match the 16 x 8 frame: 128 pixels of 4 bytes, 512 bytes in all.
        fusion_test::uploadPixels(*input, pattern);
        fusion::SimpleRenderer pass(nullptr, "invert", "vs_simple", "fs_test_invert", 0);
        pass.init();
        EXPECT_TRUE(bgfx::isValid(pass.getProgram())) << root;
        pass.setInput(input);
        pass.setOutput(target);
        pass.render();
        // The pixels are copied out before the releases below, since a buffer given back to the
        // pool may be handed out again.
        std::vector<uint8_t> pixels = fusion_test::readPixels(*pass.getOutput());
        input->release();
        target->release();
        return pixels;
    }

    lumora_test::TemporaryResourceRoot root_;
    // A reference into root_, so root_ has to stay declared above it: members are initialised in
    // order of declaration.
    const std::string& dir_ = root_.dir();
};

TEST_F(ContainerLoadingTest, ShadersFromContainersDrawAsThePlainOnes) {
    const std::string plainRoot = env("LUMORA_TEST_RESOURCE_DIR");
    ASSERT_FALSE(plainRoot.empty());
    // The two calls differ in their last argument, so one program load covers both a deflated
    // container and one that is not.
    write("shaders/glsl/vs_simple.rzq",
          lumora_pack::packRzq(readBytes(plainRoot + "/shaders/glsl/vs_simple.bin"), false));
    write("shaders/glsl/fs_test_invert.rzq",
          lumora_pack::packRzq(readBytes(plainRoot + "/shaders/glsl/fs_test_invert.bin"), true));
    const std::vector<uint8_t> pattern = fusion_test::patternPixels(16, 8, 11);
    const std::vector<uint8_t> plain = drawWith(plainRoot, pattern);
    // Without this check, a pass that merely copied its input would satisfy the comparison below
    // as well.
    EXPECT_NE(plain, pattern) << "the pass draws";
    EXPECT_EQ(drawWith(dir_, pattern), plain);
}

// The texture's RGBA8 pixels, read back through the layer.
std::vector<uint8_t> texturePixels(const std::string& path) {
    bgfx::TextureInfo info{};
    const bgfx::TextureHandle texture = loadTexture(path.c_str(), 0, 0, &info);
    EXPECT_TRUE(bgfx::isValid(texture)) << path;
    // EXPECT_TRUE does not leave the function, so the invalid handle is turned into an empty
    // result before anything reads from it.
    if (!bgfx::isValid(texture)) {
        return {};
    }
    std::vector<uint8_t> pixels(info.storageSize);
    // The read is a request that frame() carries out, so the vector is sized beforehand and must
    // not move or die until then.
    bgfx::readTexture(texture, pixels.data());
    bgfx::frame();
    bgfx::destroy(texture);
    bgfx::frame();
    return pixels;
}

TEST_F(ContainerLoadingTest, TexturesFromContainersHoldThePlainPixels) {
    const std::string photo = lumora_test::resourceDir() + "/samples/astronaut.png";
    const Bytes file = readBytes(photo);
    // From 1032 bytes on, the encoder writes its long head followed by a tail, the form wanted
    // here; an unreadable file, being empty, stops here too.
    ASSERT_GT(file.size(), 1032u);
    write("astronaut.png", lumora_pack::packEncr(file));
    const std::string table = lumora_test::resourceDir() + "/FilterResource/lut/identity.png";
    write("identity.png", lumora_pack::packEncr(readBytes(table)));
    ResourceManager::getInstance().setReadRoot("");
    const std::vector<uint8_t> plain = texturePixels(photo);
    // One RGBA8 level without mips is 1,048,576 bytes. The check also rules out the empty result
    // of a failed load, which would compare equal to another failed load.
    ASSERT_EQ(plain.size(), 512u * 512u * 4u);
    EXPECT_EQ(texturePixels(dir_ + "/astronaut.png"), plain);
    EXPECT_EQ(texturePixels(dir_ + "/identity.png"), texturePixels(table));
}

}  // namespace
