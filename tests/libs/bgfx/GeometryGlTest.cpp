// The vertex layouts the engine's meshes use (strides 16, 20, 24 and 36), as
// indexed grids and as a plain triangle list in a dynamic buffer: a grid that
// covers the target and samples its input through one of its texture
// coordinates copies the input exactly, so every attribute offset is right.
// A mesh created again every frame with new contents draws the new contents
// and, once steady, creates no GL object.
#include "libs/bgfx/GlObjectCounter.h"
#include "libs/bgfx/LayerTestSupport.h"

#include <algorithm>

namespace layertest {
namespace {

struct LayoutCase {
    const char* name;
    uint8_t positionComponents; // 2 or 3
    uint8_t texcoords;          // 1 to 3
    uint8_t sampledTexcoord;    // the one holding the image coordinates
    uint16_t stride;
    bool dynamicList;           // dynamic buffer without indices
};

std::string vertexShaderFor(const LayoutCase& c)
{
    std::string text = c.positionComponents == 3 ? "in vec3 a_position;\n" : "in vec2 a_position;\n";
    for (int t = 0; t < c.texcoords; ++t) {
        text += "in vec2 a_texcoord" + std::to_string(t) + ";\n";
    }
    text += "out vec2 v_texcoord0;\nvoid main()\n{\n";
    text += "    v_texcoord0 = a_texcoord" + std::to_string(c.sampledTexcoord) + ";\n";
    text += c.positionComponents == 3 ? "    gl_Position = vec4(a_position, 1.0);\n"
                                      : "    gl_Position = vec4(a_position, 0.0, 1.0);\n";
    return text + "}\n";
}

bgfx::VertexLayout layoutFor(const LayoutCase& c)
{
    bgfx::VertexLayout layout;
    layout.begin().add(bgfx::Attrib::Position, c.positionComponents, bgfx::AttribType::Float);
    for (int t = 0; t < c.texcoords; ++t) {
        layout.add(static_cast<bgfx::Attrib::Enum>(bgfx::Attrib::TexCoord0 + t), 2, bgfx::AttribType::Float);
    }
    layout.end();
    return layout;
}

// A cols x rows vertex grid over clip space, top row first (v = 0 at y = +1);
// unused texture coordinates hold values that would show if bound wrongly.
std::vector<float> gridVertices(const LayoutCase& c, int cols, int rows)
{
    std::vector<float> data;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const float u = float(col) / float(cols - 1);
            const float v = float(row) / float(rows - 1);
            data.push_back(u * 2.0f - 1.0f);
            data.push_back(1.0f - v * 2.0f);
            if (c.positionComponents == 3) {
                data.push_back(0.0f);
            }
            for (int t = 0; t < c.texcoords; ++t) {
                data.push_back(t == c.sampledTexcoord ? u : 7.0f);
                data.push_back(t == c.sampledTexcoord ? v : -3.0f);
            }
        }
    }
    return data;
}

std::vector<uint16_t> gridIndices(int cols, int rows)
{
    std::vector<uint16_t> indices;
    for (int row = 0; row + 1 < rows; ++row) {
        for (int col = 0; col + 1 < cols; ++col) {
            const uint16_t topLeft = static_cast<uint16_t>(row * cols + col);
            const uint16_t bottomLeft = static_cast<uint16_t>(topLeft + cols);
            indices.insert(indices.end(), {topLeft, uint16_t(topLeft + 1), bottomLeft, uint16_t(topLeft + 1),
                                           uint16_t(bottomLeft + 1), bottomLeft});
        }
    }
    return indices;
}

// The indexed triangles written out as a plain list.
std::vector<float> expandToList(const std::vector<float>& vertices, const std::vector<uint16_t>& indices,
                                size_t floatsPerVertex)
{
    std::vector<float> list;
    for (uint16_t index : indices) {
        list.insert(list.end(), vertices.begin() + index * floatsPerVertex,
                    vertices.begin() + (index + 1) * floatsPerVertex);
    }
    return list;
}

// Draws the bound geometry on view 1 into target, sampling input, and ends the frame.
void drawBound(bgfx::ProgramHandle program, bgfx::UniformHandle sampler, bgfx::TextureHandle input,
               bgfx::FrameBufferHandle target, uint16_t width, uint16_t height)
{
    bgfx::setTexture(0, sampler, input);
    bgfx::setViewRect(1, 0, 0, width, height);
    bgfx::setViewFrameBuffer(1, target);
    bgfx::setState(0x0121200F);
    bgfx::submit(1, program);
    bgfx::frame();
}

using GeometryGlTest = GlLayerTest;

TEST_F(GeometryGlTest, MeshLayoutsCopyTheInputExactly)
{
    const LayoutCase cases[] = {
        {"grid, position 2 + texcoord 2", 2, 1, 0, 16, false},
        {"rectangle layout, position 3 + texcoord 2", 3, 1, 0, 20, false},
        {"position 2 + two texcoords, second sampled", 2, 2, 1, 24, false},
        {"position 3 + three texcoords, third sampled", 3, 3, 2, 36, false},
        {"dynamic triangle list, position 3 + texcoord 2", 3, 1, 0, 20, true},
    };
    const uint16_t width = 40, height = 24;
    const int cols = 9, rows = 5;
    const std::vector<uint8_t> pixels = patternBytes(size_t(width) * height * 4, 11);
    const bgfx::TextureHandle input = bgfx::createTexture2D(width, height, false, 1, bgfx::TextureFormat::BGRA8, 10,
                                                            bgfx::copy(pixels.data(), uint32_t(pixels.size())));
    const bgfx::UniformHandle sampler = bgfx::createUniform("s_texColor", bgfx::UniformType::Sampler);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bgfx::VertexLayout layout = layoutFor(c);
        ASSERT_EQ(layout.getStride(), c.stride);
        const std::vector<float> grid = gridVertices(c, cols, rows);
        const std::vector<uint16_t> indices = gridIndices(cols, rows);
        const std::vector<float> vertices = c.dynamicList ? expandToList(grid, indices, c.stride / 4) : grid;
        const bgfx::ProgramHandle program = programFromText(vertexShaderFor(c), kSampleFragmentShader);
        const bgfx::FrameBufferHandle target = bgfx::createFrameBuffer(width, height, bgfx::TextureFormat::BGRA8, 10);
        const bgfx::Memory* vertexMemory = bgfx::makeRef(vertices.data(), uint32_t(vertices.size() * sizeof(float)));
        bgfx::VertexBufferHandle staticBuffer = BGFX_INVALID_HANDLE;
        bgfx::DynamicVertexBufferHandle dynamicBuffer = BGFX_INVALID_HANDLE;
        bgfx::IndexBufferHandle indexBuffer = BGFX_INVALID_HANDLE;
        bgfx::touch(1);
        if (c.dynamicList) {
            dynamicBuffer = bgfx::createDynamicVertexBuffer(vertexMemory, layout);
            bgfx::setVertexBuffer(0, dynamicBuffer);
        } else {
            staticBuffer = bgfx::createVertexBuffer(vertexMemory, layout);
            indexBuffer = bgfx::createIndexBuffer(bgfx::makeRef(indices.data(), uint32_t(indices.size() * 2)));
            bgfx::setVertexBuffer(0, staticBuffer);
            bgfx::setIndexBuffer(indexBuffer);
        }
        drawBound(program, sampler, input, target, width, height);
        EXPECT_EQ(readBack(bgfx::getTexture(target), width, height, bgfx::TextureFormat::BGRA8), pixels);
        if (c.dynamicList) {
            bgfx::destroy(dynamicBuffer);
        } else {
            bgfx::destroy(staticBuffer);
            bgfx::destroy(indexBuffer);
        }
        bgfx::destroy(program);
        bgfx::destroy(target);
        bgfx::frame();
    }
    bgfx::destroy(sampler);
    bgfx::destroy(input);
}

// A face mesh moves every frame: its buffers are destroyed and created again
// with new vertices (here the grid's image coordinates mirrored on every
// other frame) and, as a pass draws fewer of its triangles, a shorter index
// list (here one degenerate triangle fewer each frame), while passes without
// a mesh end frames in between. Every frame shows its own vertices; after the
// first two frames no GL object is created.
TEST_F(GeometryGlTest, MeshRebuiltEveryFrameDrawsItsNewVerticesWithoutNewGlObjects)
{
    const LayoutCase grid = {"grid", 2, 1, 0, 16, false};
    const uint16_t width = 20, height = 12;
    const int cols = 15, rows = 11; // 165 vertices, as a face mesh
    const std::vector<uint8_t> pixels = patternBytes(size_t(width) * height * 4, 5);
    std::vector<uint8_t> mirrored(pixels.size());
    for (uint16_t y = 0; y < height; ++y) {
        for (uint16_t x = 0; x < width; ++x) {
            std::copy_n(&pixels[(size_t(y) * width + (width - 1 - x)) * 4], 4, &mirrored[(size_t(y) * width + x) * 4]);
        }
    }
    const bgfx::TextureHandle input = bgfx::createTexture2D(width, height, false, 1, bgfx::TextureFormat::BGRA8, 10,
                                                            bgfx::copy(pixels.data(), uint32_t(pixels.size())));
    const bgfx::UniformHandle sampler = bgfx::createUniform("s_texColor", bgfx::UniformType::Sampler);
    const bgfx::ProgramHandle program = programFromText(vertexShaderFor(grid), kSampleFragmentShader);
    const bgfx::FrameBufferHandle target = bgfx::createFrameBuffer(width, height, bgfx::TextureFormat::BGRA8, 10);
    const bgfx::VertexLayout layout = layoutFor(grid);
    const std::vector<uint16_t> indices = gridIndices(cols, rows);
    std::vector<uint16_t> frameIndices;
    std::vector<float> vertices;
    bgfx::VertexBufferHandle vertexBuffer = BGFX_INVALID_HANDLE;
    bgfx::IndexBufferHandle indexBuffer = BGFX_INVALID_HANDLE;
    uint64_t steadyCreations = 0;
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const bool mirror = frame % 2 == 1;
        {
            GlObjectCounter counter;
            vertices = gridVertices(grid, cols, rows);
            if (mirror) {
                for (size_t i = 2; i < vertices.size(); i += 4) {
                    vertices[i] = 1.0f - vertices[i];
                }
            }
            if (bgfx::isValid(vertexBuffer)) {
                bgfx::destroy(vertexBuffer);
                bgfx::destroy(indexBuffer);
            }
            vertexBuffer = bgfx::createVertexBuffer(
                bgfx::makeRef(vertices.data(), uint32_t(vertices.size() * sizeof(float))), layout);
            frameIndices = indices;
            frameIndices.insert(frameIndices.end(), size_t(3 * (8 - frame)), indices.front());
            indexBuffer =
                bgfx::createIndexBuffer(bgfx::makeRef(frameIndices.data(), uint32_t(frameIndices.size() * 2)));
            bgfx::touch(1);
            bgfx::setVertexBuffer(0, vertexBuffer);
            bgfx::setIndexBuffer(indexBuffer);
            drawBound(program, sampler, input, target, width, height);
            for (int otherPass = 0; otherPass < 3; ++otherPass) {
                bgfx::touch(2);
                bgfx::frame();
            }
            if (frame == 0) {
                EXPECT_GE(counter.created(), 2u) << "the first frame makes the two buffers";
            }
            steadyCreations += frame >= 2 ? counter.created() : 0;
        }
        EXPECT_EQ(readBack(bgfx::getTexture(target), width, height, bgfx::TextureFormat::BGRA8),
                  mirror ? mirrored : pixels);
    }
    EXPECT_EQ(steadyCreations, 0u);
    bgfx::destroy(vertexBuffer);
    bgfx::destroy(indexBuffer);
    bgfx::destroy(program);
    bgfx::destroy(target);
    bgfx::destroy(sampler);
    bgfx::destroy(input);
}

} // namespace
} // namespace layertest
