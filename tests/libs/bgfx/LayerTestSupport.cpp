// Helpers of the rendering-layer tests.
#include "libs/bgfx/LayerTestSupport.h"

#include <bx/file.h>

#include <cstdlib>

namespace layertest {

// Gives the layer tests their shaders, geometry, test data and read-back. programFromText packs
// each GLSL text into a container and links the two shaders, Quad supplies matching vertices and
// indices, and readBack fetches the result for comparison with bytes such as those of
// patternBytes. Whatever creates handles needs a layer that start() has brought up, and TearDown()
// ends it. Buffers handed over by reference must outlive the frame that consumes them.
const char* const kQuadVertexShader = R"(
in vec3 a_position;
in vec2 a_texcoord0;
out vec2 v_texcoord0;
uniform mat4 u_modelViewProj;
void main()
{
    v_texcoord0 = a_texcoord0;
    gl_Position = u_modelViewProj * vec4(a_position, 1.0);
}
)";

const char* const kSampleFragmentShader = R"(
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
void main()
{
    o_color = texture(s_texColor, v_texcoord0);
}
)";

// Reads no varying, so it links with any vertex shader.
const char* const kColourFragmentShader = R"(
out vec4 o_color;
uniform vec4 u_color;
void main()
{
    o_color = u_color;
}
)";

bool hasOpenGL()
{
    bgfx::RendererType::Enum types[8] = {};
    const uint8_t count = bgfx::getSupportedRenderers(8, types);
    for (uint8_t i = 0; i < count; ++i) {
        if (types[i] == bgfx::RendererType::OpenGL) {
            return true;
        }
    }
    return false;
}

std::string resourceDir()
{
    const char* env = std::getenv("LUMORA_RESOURCE_DIR");
    return env != nullptr ? env : LUMORA_BUILD_RESOURCE_DIR;
}

std::vector<uint8_t> readWholeFile(const std::string& path)
{
    bx::FileReader reader;
    if (!reader.open(bx::FilePath(path.c_str()), nullptr)) {
        return {};
    }
    // Seeking to the end yields the file size; the position must then return to the start, or the
    // read would find nothing.
    std::vector<uint8_t> bytes(static_cast<size_t>(reader.seek(0, bx::Whence::End)));
    reader.seek(0, bx::Whence::Begin);
    const int32_t got = reader.read(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
    // A short read keeps only the bytes received, and a failed one gives an empty result.
    bytes.resize(got > 0 ? size_t(got) : 0);
    return bytes;
}

std::vector<uint8_t> packShader(bool vertex, const std::string& text)
{
    std::vector<uint8_t> out = {'L', vertex ? uint8_t('V') : uint8_t('F'), 'S', '1', 1, 0, 0, 0};
    const uint32_t length = static_cast<uint32_t>(text.size());
    // The length goes in low byte first: a text of 300 bytes adds 44, 1, 0, 0. The text follows
    // after 12 bytes in all.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(length >> shift));
    }
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

bgfx::ShaderHandle shaderFromText(bool vertex, const std::string& text)
{
    const std::vector<uint8_t> container = packShader(vertex, text);
    // Copied because the container vector dies on return, while the layer may read the memory
    // later.
    return bgfx::createShader(bgfx::copy(container.data(), static_cast<uint32_t>(container.size())));
}

bgfx::ProgramHandle programFromText(const std::string& vertex, const std::string& fragment)
{
    // The final true hands both shaders to the program, so callers destroy only the program.
    return bgfx::createProgram(shaderFromText(true, vertex), shaderFromText(false, fragment), true);
}

bgfx::VertexLayout posTexcoordLayout()
{
    bgfx::VertexLayout layout;
    layout.begin()
        .add(bgfx::Attrib::Position, 3, bgfx::AttribType::Float)
        .add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float)
        .end();
    return layout;
}

namespace {
// Two triangles sharing the edge between vertices 1 (top right) and 2 (bottom left).
const uint16_t kQuadIndices[] = {0, 1, 2, 1, 3, 2};
}

// Each vertex is x, y, z, u, v, matching posTexcoordLayout's 20-byte stride. The vertices run top
// left, top right, bottom left, bottom right.
Quad::Quad(float uScale)
    : mVertices{-1, 1, 0, 0, 0, 1, 1, 0, uScale, 0, -1, -1, 0, 0, 1, 1, -1, 0, uScale, 1}
{
    // Passed without a copy, so the Quad must stay alive until a frame has consumed the vertices.
    vertices = bgfx::createVertexBuffer(bgfx::makeRef(mVertices, sizeof(mVertices)), posTexcoordLayout());
    indices = bgfx::createIndexBuffer(bgfx::makeRef(kQuadIndices, sizeof(kQuadIndices)));
}

Quad::~Quad()
{
    if (bgfx::isValid(vertices)) {
        bgfx::destroy(vertices);
    }
    if (bgfx::isValid(indices)) {
        bgfx::destroy(indices);
    }
}

void Quad::bind() const
{
    bgfx::setVertexBuffer(0, vertices);
    bgfx::setIndexBuffer(indices);
}

std::vector<uint8_t> patternBytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& byte : bytes) {
        // Unsigned wrap-around makes the sequence repeatable: seed 0 starts at state 1 and gives
        // 60 as its first byte. The top byte is taken because the low bits of such a generator
        // repeat quickly.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

std::vector<uint8_t> readBack(bgfx::TextureHandle texture, uint16_t width, uint16_t height,
                              bgfx::TextureFormat::Enum format)
{
    // Handles only R8 and formats of four bytes per pixel.
    const size_t bpp = format == bgfx::TextureFormat::R8 ? 1 : 4;
    // The fill makes pixels that were never written stand out from black.
    std::vector<uint8_t> out(size_t(width) * height * bpp, 0xcd);
    const bgfx::TextureHandle target = bgfx::createTexture2D(
        width, height, false, 1, format, BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK);
    bgfx::blit(3, target, 0, 0, 0, 0, texture, 0, 0, 0, 0, width, height, 0);
    // The read completes while frames are processed, so out must stay alive until then; the call
    // itself does not fill it.
    bgfx::readTexture(target, out.data(), 0);
    bgfx::frame();
    bgfx::destroy(target);
    bgfx::frame();
    return out;
}

void LayerTest::start(bgfx::RendererType::Enum type, uint16_t width, uint16_t height)
{
    bgfx::Init init;
    init.type = type;
    init.resolution.width = width;
    init.resolution.height = height;
    init.resolution.reset = BGFX_RESET_FLIP_AFTER_RENDER;
    init.callback = &mCallback;
    // A failed ASSERT leaves only this function, and the calling test continues.
    ASSERT_TRUE(bgfx::init(init));
    ASSERT_EQ(bgfx::getRendererType(), type);
}

void LayerTest::TearDown()
{
    // Also runs after a skipped test and after tests that shut down themselves, so a repeated
    // shutdown has to be accepted.
    bgfx::shutdown();
}

} // namespace layertest
