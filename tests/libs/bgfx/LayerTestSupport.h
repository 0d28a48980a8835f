// Helpers of the rendering-layer tests: a layer started on a chosen back end,
// shader containers packed from test GLSL, the full-screen rectangle, and
// synchronous read-back of a texture.
#pragma once

#include <bgfx/bgfx.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/SilentCallback.h"

namespace layertest {

// Counts the layer's reports instead of printing them.
class CountingCallback : public lumora_test::SilentCallback {
public:
    int traces = 0;
    int fatals = 0;
    int glErrors = 0; // traces of GL errors found after a frame
    std::string lastTrace;

    void fatal(const char*, uint16_t, bgfx::Fatal::Enum, const char*) override { ++fatals; }
    void traceVargs(const char*, uint16_t, const char* format, va_list args) override
    {
        char text[512];
        std::vsnprintf(text, sizeof(text), format, args);
        lastTrace = text;
        ++traces;
        glErrors += lastTrace.compare(0, 9, "GL: error") == 0 ? 1 : 0;
    }
};

bool hasOpenGL();

// The resource directory: LUMORA_RESOURCE_DIR, else the one this build assembled.
std::string resourceDir();
// The whole file, empty when it cannot be read.
std::vector<uint8_t> readWholeFile(const std::string& path);

// The documented container, written independently of the layer's own writer.
std::vector<uint8_t> packShader(bool vertex, const std::string& text);
bgfx::ShaderHandle shaderFromText(bool vertex, const std::string& text);
bgfx::ProgramHandle programFromText(const std::string& vertex, const std::string& fragment);

// Test shaders: position + texcoord0 through u_modelViewProj; fragment shaders
// that sample s_texColor, or output u_color.
extern const char* const kQuadVertexShader;
extern const char* const kSampleFragmentShader;
extern const char* const kColourFragmentShader;

bgfx::VertexLayout posTexcoordLayout();

// The full-screen rectangle (top of clip space samples row 0), as buffers.
struct Quad {
    bgfx::VertexBufferHandle vertices = BGFX_INVALID_HANDLE;
    bgfx::IndexBufferHandle indices = BGFX_INVALID_HANDLE;
    // With uScale the rectangle's u runs from 0 to uScale.
    explicit Quad(float uScale = 1.0f);
    ~Quad();
    void bind() const;

private:
    float mVertices[20];
};

std::vector<uint8_t> patternBytes(size_t count, uint32_t seed);

// Reads a texture through a blit into a read-back texture, as the engine does.
std::vector<uint8_t> readBack(bgfx::TextureHandle texture, uint16_t width, uint16_t height,
                              bgfx::TextureFormat::Enum format);

// Starts the layer on a back end for one test; GL tests skip only when EGL is
// truly missing.
class LayerTest : public ::testing::Test {
protected:
    void start(bgfx::RendererType::Enum type, uint16_t width = 64, uint16_t height = 32);
    void TearDown() override;

    CountingCallback mCallback;
};

class GlLayerTest : public LayerTest {
protected:
    void SetUp() override
    {
        if (!hasOpenGL()) {
            GTEST_SKIP() << "no EGL display with an OpenGL 3.3 core context";
        }
        start(bgfx::RendererType::OpenGL);
    }
    void TearDown() override
    {
        EXPECT_EQ(mCallback.glErrors, 0) << mCallback.lastTrace;
        LayerTest::TearDown();
    }
};

} // namespace layertest
