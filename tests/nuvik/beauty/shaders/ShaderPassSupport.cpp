/*
 * Runs a single packed shader program over an image off screen and returns the resulting pixels,
 * with the picture files, colour tables and comparisons that tests need around it. Images stay in
 * B,G,R,A order in memory, while decoding and texture creation work in RGBA8, so each of those two
 * crossings swaps red and blue once. A pass creates and destroys its own program, buffers and
 * uniforms and borrows two pooled frame buffers. Textures built from images are instead recorded
 * by the fixture and live until TearDown(), so one texture can serve several passes of a test.
 */
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <bimg/decode.h>
#include <bimg/encode.h>
#include <bx/allocator.h>
#include <bx/file.h>

#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/Geometry.h"
#include "tests/support/EngineFixture.h"

namespace beauty_test {

namespace {

constexpr bgfx::ViewId kView = 0;
constexpr uint64_t kOverwriteState = 0x0121200F;

// A file that cannot be opened gives an empty vector rather than an error, because the iterators
// of a failed stream are equal from the start. packedShader() turns that into an invalid handle.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bgfx::ShaderHandle packedShader(const char* name) {
    const std::vector<uint8_t> bytes = readFile(resourcePath(std::string("shaders/glsl/") + name + ".bin"));
    if (bytes.empty()) {
        return BGFX_INVALID_HANDLE;
    }
    return bgfx::createShader(bgfx::copy(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// Swaps R and B in place: RGBA8 and BGRA8 differ only in that.
void swapRedBlue(std::vector<uint8_t>& pixels) {
    // The bound i + 3 leaves an incomplete last pixel alone: of 6 bytes only the first 4 are
    // touched.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

}  // namespace

Image solidImage(uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Widening width first keeps the product out of int, which 65535 x 65535 would overflow.
    Image image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (size_t i = 0; i < image.bgra.size(); i += 4) {
        image.bgra[i] = b;
        image.bgra[i + 1] = g;
        image.bgra[i + 2] = r;
        image.bgra[i + 3] = a;
    }
    return image;
}

Image readImage(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path);
    bx::DefaultAllocator allocator;
    bimg::ImageContainer* decoded =
        bimg::imageParse(&allocator, bytes.data(), static_cast<uint32_t>(bytes.size()), bimg::TextureFormat::RGBA8);
    if (decoded == nullptr) {
        return {};
    }
    const auto* pixels = static_cast<const uint8_t*>(decoded->m_data);
    // The pixels are copied here because imageFree() below releases the memory they are read from.
    Image image{static_cast<uint16_t>(decoded->m_width), static_cast<uint16_t>(decoded->m_height),
                std::vector<uint8_t>(pixels, pixels + decoded->m_size)};
    bimg::imageFree(decoded);
    swapRedBlue(image.bgra);
    return image;
}

bool writeImage(const std::string& path, const Image& image) {
    bx::FileWriter writer;
    // The false turns appending off, so a picture left by an earlier run is replaced.
    if (!writer.open(bx::FilePath(path.c_str()), false, nullptr)) {
        return false;
    }
    const int32_t written = bimg::imageWritePng(&writer, image.width, image.height, image.width * 4u,
                                                image.bgra.data(), bimg::TextureFormat::BGRA8, false);
    writer.close();
    return written > 0;
}

Difference differenceOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference difference;
    // Only the common length is compared, so a difference in size does not show in the result and
    // is for the caller to check.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        // Widened to int so that the difference can go negative before abs: 3 against 250 gives
        // 247.
        const int d = std::abs(int(a[i]) - int(b[i]));
        difference.largest = std::max(difference.largest, d);
        difference.bytes += d > 0;
    }
    return difference;
}

std::string buildTreePath(const std::string& name) {
    // A test binary started by hand, not through ctest, writes its pictures to the temporary
    // directory, never into the checkout.
    const char* dir = std::getenv("LUMORA_TEST_BINARY_DIR");
    const std::string base = dir != nullptr ? std::string(dir) : std::filesystem::temp_directory_path().string();
    const std::filesystem::path path = std::filesystem::path(base) / name;
    // Pictures go in subfolders ("pictures/"), which only ctest's tree has ready.
    std::error_code ignored;
    // Passing an error_code keeps a failure from throwing; a folder that could not be made shows
    // when writeImage() cannot open the file and returns false.
    std::filesystem::create_directories(path.parent_path(), ignored);
    return path.string();
}

std::string resourcePath(const std::string& name) {
    return lumora_test::resourceDir() + "/" + name;
}

Image tableImage(const ColourMap& map) {
    // Supplies the alpha of 255 as well, since the loop below writes only the three colour bytes.
    Image table = solidImage(512, 512, 0, 0, 0);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            // Blue selects one of 8 x 8 tiles, red runs across a tile and green down it. Pixel
            // (130, 70) lies in tile 1 * 8 + 2 = 10 and stands for red 2/63, green 6/63, blue
            // 10/63. Dividing by 63 makes the last step exactly 1.
            const int blue = (y / 64) * 8 + x / 64;
            const std::array<float, 3> c = map((x % 64) / 63.0f, (y % 64) / 63.0f, blue / 63.0f);
            uint8_t* out = table.at(x, y);
            // Results are clamped before the narrowing to a byte, so a map may overshoot: 1.2 is
            // stored as 255 and -0.1 as 0.
            for (int i = 0; i < 3; ++i) {
                // B, G, R order: channel i of the map lands at byte 2 - i.
                out[2 - i] = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(c[i], 0.0f), 1.0f) * 255.0f));
            }
        }
    }
    return table;
}

void ShaderPassTest::TearDown() {
    // bgfx must still be running to destroy textures, so this comes before the base fixture's
    // teardown.
    for (const bgfx::TextureHandle texture : textures_) {
        bgfx::destroy(texture);
    }
    textures_.clear();
    fusion_test::GlRenderTest::TearDown();
}

Image ShaderPassTest::runPass(const char* vertexShader, const char* fragmentShader, const Image& input,
                              std::initializer_list<Vec4Uniform> uniforms,
                              std::initializer_list<ExtraTexture> textures,
                              const std::vector<ArrayUniform>& arrays) {
    // The final true hands both shaders to the program, so destroying the program below frees them
    // as well.
    const bgfx::ProgramHandle program =
        bgfx::createProgram(packedShader(vertexShader), packedShader(fragmentShader), true);
    EXPECT_TRUE(bgfx::isValid(program)) << vertexShader << " / " << fragmentShader << " not packed";
    // EXPECT_TRUE only records the failure, and ASSERT_TRUE cannot be used in a function that
    // returns a value, hence the explicit return.
    if (!bgfx::isValid(program)) {
        return {};
    }
    auto& pool = fusion::FrameBufferPool::getInstance();
    // An uploaded frame: a plain texture with the default (repeating) sampler.
    fusion::FrameBuffer* source = pool.acquire(input.width, input.height, fusion::TextureOptions{}, true);
    fusion::FrameBuffer* target = pool.acquire(input.width, input.height, bgfx::TextureFormat::BGRA8);
    fusion_test::uploadPixels(*source, input.bgra);

    // makeRef() does not copy, which works because the quad arrays outlive the draw; bytes held in
    // a local vector go through bgfx::copy() instead.
    const bgfx::VertexBufferHandle vertices = bgfx::createVertexBuffer(
        bgfx::makeRef(fusion::quadVertices, sizeof(fusion::quadVertices)), fusion::makePosTexcoordLayout());
    const bgfx::IndexBufferHandle indices =
        bgfx::createIndexBuffer(bgfx::makeRef(fusion::quadIndices, sizeof(fusion::quadIndices)));
    std::vector<bgfx::UniformHandle> handles;
    handles.push_back(bgfx::createUniform("s_texColor", bgfx::UniformType::Sampler));
    // Stage 0 belongs to the input, so extra textures need stages from 1 up; one given stage 0
    // would replace it.
    bgfx::setTexture(0, handles.back(), source->getTexture());
    for (const ExtraTexture& extra : textures) {
        handles.push_back(bgfx::createUniform(extra.sampler, bgfx::UniformType::Sampler));
        bgfx::setTexture(extra.stage, handles.back(), extra.texture);
    }
    for (const Vec4Uniform& uniform : uniforms) {
        handles.push_back(bgfx::createUniform(uniform.name, bgfx::UniformType::Vec4));
        bgfx::setUniform(handles.back(), uniform.value.data());
    }
    for (const ArrayUniform& array : arrays) {
        // Counts whole vec4s: 8 floats make 2, and 10 floats also make 2, with the last two left
        // out.
        const auto count = static_cast<uint16_t>(array.values.size() / 4);
        handles.push_back(bgfx::createUniform(array.name, bgfx::UniformType::Vec4, count));
        bgfx::setUniform(handles.back(), array.values.data(), count);
    }
    bgfx::setViewClear(kView, BGFX_CLEAR_NONE);
    bgfx::setViewRect(kView, 0, 0, input.width, input.height);
    bgfx::setViewFrameBuffer(kView, target->frameBufferHandle());
    bgfx::setVertexBuffer(0, vertices);
    bgfx::setIndexBuffer(indices);
    bgfx::setState(kOverwriteState, 0);
    // Discarding everything after the draw keeps these bindings from carrying over into the next
    // submission.
    bgfx::submit(kView, program, 0, BGFX_DISCARD_ALL);
    bgfx::frame();

    // The target has to be read before its release below, after which the pool may give it to
    // someone else.
    Image output{input.width, input.height, fusion_test::readPixels(*target)};
    for (const bgfx::UniformHandle handle : handles) {
        bgfx::destroy(handle);
    }
    bgfx::destroy(vertices);
    bgfx::destroy(indices);
    bgfx::destroy(program);
    source->release();
    target->release();
    return output;
}

bgfx::TextureHandle ShaderPassTest::keep(bgfx::TextureHandle texture) {
    EXPECT_TRUE(bgfx::isValid(texture));
    // An invalid handle fails the test but is not recorded, so TearDown() never tries to destroy
    // it.
    if (bgfx::isValid(texture)) {
        textures_.push_back(texture);
    }
    return texture;
}

bgfx::TextureHandle ShaderPassTest::loadTable(const std::string& resourceName) {
    const Image table = readImage(resourcePath(resourceName));
    // An image that could not be decoded comes back as 0 x 0 and fails both checks, with the
    // resource named in the message.
    EXPECT_EQ(table.width, 512) << resourceName;
    EXPECT_EQ(table.height, 512) << resourceName;
    return makeTexture(table);
}

bgfx::TextureHandle ShaderPassTest::makeTable(const ColourMap& map) {
    return makeTexture(tableImage(map));
}

bgfx::TextureHandle ShaderPassTest::makeTexture(Image image) {
    // The image was taken by value, so the swap leaves the caller's pixels in B,G,R,A order.
    swapRedBlue(image.bgra);
    // bgfx reads the pixels later, when the frame is processed, and the local image is gone by
    // then, so they are copied.
    return keep(bgfx::createTexture2D(image.width, image.height, false, 1, bgfx::TextureFormat::RGBA8, 0,
                                      bgfx::copy(image.bgra.data(), static_cast<uint32_t>(image.bgra.size()))));
}

}  // namespace beauty_test
