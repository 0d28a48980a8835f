// Fixture of the beauty shader tests: one packed program drawn as the simple
// passes draw it (the full-screen rectangle into a B,G,R,A target, the input
// on "s_texColor" sampling in repeat mode as an uploaded frame does), with
// named uniforms and extra textures, read back synchronously. Colour tables
// come from the resource directory or are built in the 512x512 tile layout.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <bgfx/bgfx.h>

#include "tests/nuvik/fusion_engine/RenderTestSupport.h"

namespace beauty_test {

// Tightly packed B,G,R,A pixels, top row first.
struct Image {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> bgra;

    uint8_t* at(int x, int y) { return &bgra[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &bgra[(size_t(y) * width + x) * 4]; }
};

Image solidImage(uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
// A PNG or JPEG file decoded to B,G,R,A; empty when it cannot be read.
Image readImage(const std::string& path);
// Writes a PNG; false on failure.
bool writeImage(const std::string& path, const Image& image);
// A path in the test build tree (LUMORA_TEST_BINARY_DIR, else the current folder).
std::string buildTreePath(const std::string& name);
// How two pictures of one size differ: the largest difference of a byte and
// how many bytes differ at all.
struct Difference {
    int largest = 0;
    size_t bytes = 0;
};
Difference differenceOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
std::string resourcePath(const std::string& name);

struct Vec4Uniform {
    const char* name;
    std::array<float, 4> value;
};

// A uniform array of vec4s, values.size() / 4 of them.
struct ArrayUniform {
    const char* name;
    std::vector<float> values;
};

struct ExtraTexture {
    const char* sampler;
    uint8_t stage;
    bgfx::TextureHandle texture;
};

// A colour transform on 0..1 R, G, B.
using ColourMap = std::function<std::array<float, 3>(float r, float g, float b)>;
// The 512x512 table of map in the tile layout the shaders read.
Image tableImage(const ColourMap& map);

class ShaderPassTest : public fusion_test::GlRenderTest {
protected:
    void TearDown() override;

    // Draws input through the packed program (vertexShader, fragmentShader)
    // and returns the target's pixels; fails the test when the program is missing.
    Image runPass(const char* vertexShader, const char* fragmentShader, const Image& input,
                  std::initializer_list<Vec4Uniform> uniforms, std::initializer_list<ExtraTexture> textures,
                  const std::vector<ArrayUniform>& arrays = {});
    // A table image of the resource directory, as RGBA8 with default sampling.
    bgfx::TextureHandle loadTable(const std::string& resourceName);
    // tableImage(map) as a texture.
    bgfx::TextureHandle makeTable(const ColourMap& map);
    // An image as an RGBA8 texture with default sampling, as the resource
    // loader makes one; released at the end of the test.
    bgfx::TextureHandle makeTexture(Image image);

private:
    bgfx::TextureHandle keep(bgfx::TextureHandle texture);
    std::vector<bgfx::TextureHandle> textures_;
};

}  // namespace beauty_test
