// The rendering layer against bare GL doing the same work, in one GL context:
// a full-frame copy pass (frame() included), a BGRA upload, and a blit with
// read-back, at 1280x720 and 1920x1080; a whole round trip beside its bare
// parts, and the ways of uploading a frame. Each runs the layer and its bare
// reference in the same iteration (counter over_bare), so the ratio holds
// under any load. Every side ends with glFinish or a read-back so both pay
// for the finished GPU work. Targets: the layer adds at most 10 % per pass
// (over_bare 1.1); its read-back (readTexture in frame()) costs at most 1.2
// times a bare glReadPixels. A 165-vertex face mesh whose
// buffers are created again every frame creates no GL object per frame
// (counter gl_objects_per_frame, target 0).
#include <benchmark/benchmark.h>
#include <bgfx/bgfx.h>
#include <epoxy/gl.h>

#include "libs/bgfx/src/shader_container.h"
#include "tests/libs/bgfx/GlObjectCounter.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Neither shader text has a #version line: compile() puts one in front for bare GL, and
// layerShader() wraps the same text for the layer. Both sides therefore run the same shader code,
// and a change here reaches both.
const char* const kVertexShader = R"(
in vec3 a_position;
in vec2 a_texcoord0;
out vec2 v_texcoord0;
void main()
{
    v_texcoord0 = a_texcoord0;
    gl_Position = vec4(a_position, 1.0);
}
)";

const char* const kFragmentShader = R"(
in vec2 v_texcoord0;
out vec4 o_color;
uniform sampler2D s_texColor;
void main()
{
    o_color = texture(s_texColor, v_texcoord0);
}
)";

// Four corners of five floats each: x, y, z, then u, v. The first is the top left at (-1, 1, 0)
// with texture coordinate (0, 0); v grows downwards to 1 at y = -1. Buffers on the layer refer to
// this array without a copy, so it has static storage.
const float kQuadVertices[] = {-1, 1, 0, 0, 0, 1, 1, 0, 1, 0, -1, -1, 0, 0, 1, 1, -1, 0, 1, 1};
// Two triangles that share the edge between corners 1 and 2. Both are wound clockwise, which GL
// takes for back faces by default, so culling has to be off.
const uint16_t kQuadIndices[] = {0, 1, 2, 1, 3, 2};
constexpr bgfx::ViewId kView = 1;
// The higher id puts the blit after kView in bgfx's view order.
constexpr bgfx::ViewId kBlitView = 3;

bgfx::ShaderHandle layerShader(bgfx::ShaderStage stage, const char* text)
{
    // The container is a local string, so its bytes are copied; a reference made with makeRef
    // would point to freed memory once this function returns.
    const std::string container = bgfx::writeShaderContainer(stage, text);
    return bgfx::createShader(bgfx::copy(container.data(), static_cast<uint32_t>(container.size())));
}

// The layer, started once on OpenGL for the whole run.
bool startLayer()
{
    // Runs once, at the first benchmark that needs the layer; the outcome holds for the whole
    // process, so after a failure each benchmark is skipped through prepare().
    static const bool started = [] {
        bgfx::Init init;
        init.type = bgfx::RendererType::OpenGL;
        init.resolution.width = 1920;
        init.resolution.height = 1080;
        return bgfx::init(init) && bgfx::getRendererType() == bgfx::RendererType::OpenGL;
    }();
    return started;
}

// The objects of one resolution, on the layer and as bare GL names.
struct Scene {
    uint16_t width, height;
    // Tightly packed, 4 bytes per pixel: 3,686,400 bytes each at 1280x720. Uploads through the
    // layer refer to pixels without copying, so it must not be resized or freed while an upload is
    // pending.
    std::vector<uint8_t> pixels, readBack;

    bgfx::FrameBufferHandle input, output;
    bgfx::TextureHandle readTarget;
    bgfx::ProgramHandle program;
    bgfx::UniformHandle sampler;
    bgfx::VertexBufferHandle vertices;
    bgfx::IndexBufferHandle indices;

    // The bare names live in the context that the layer made current, so they can be created only
    // after startLayer() and must be deleted before bgfx::shutdown().
    GLuint glInput = 0, glOutput = 0, glReadTarget = 0;
    GLuint glOutputFbo = 0, glReadFbo = 0, glDrawFbo = 0;
    GLuint glProgram = 0, glVao = 0, glVbo = 0, glIbo = 0, glSampler = 0;

    Scene(uint16_t w, uint16_t h) : width(w), height(h), pixels(size_t(w) * h * 4), readBack(size_t(w) * h * 4)
    {
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<uint8_t>(i * 7);
        }
        input = bgfx::createFrameBuffer(w, h, bgfx::TextureFormat::BGRA8, 10);
        output = bgfx::createFrameBuffer(w, h, bgfx::TextureFormat::BGRA8, 10);
        // The flags allow this texture to be the target of a blit and the source of a read by the
        // CPU, the two uses in the read-back benchmarks.
        readTarget = bgfx::createTexture2D(w, h, false, 1, bgfx::TextureFormat::BGRA8,
                                           BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK);
        // The last argument hands both shaders to the program, which destroys them with itself;
        // that is why no shader handle is kept.
        program = bgfx::createProgram(layerShader(bgfx::ShaderStage::Vertex, kVertexShader),
                                      layerShader(bgfx::ShaderStage::Fragment, kFragmentShader), true);
        sampler = bgfx::createUniform("s_texColor", bgfx::UniformType::Sampler);
        bgfx::VertexLayout layout;
        // Three floats and two floats make a stride of 20 bytes with the texture coordinate at
        // byte 12, the same numbers that createBareObjects() passes to GL.
        layout.begin()
            .add(bgfx::Attrib::Position, 3, bgfx::AttribType::Float)
            .add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float)
            .end();
        vertices = bgfx::createVertexBuffer(bgfx::makeRef(kQuadVertices, sizeof(kQuadVertices)), layout);
        indices = bgfx::createIndexBuffer(bgfx::makeRef(kQuadIndices, sizeof(kQuadIndices)));
        // The bare pass clears nothing, so the layer must not either, or it would be charged for
        // extra work.
        bgfx::setViewClear(kView, BGFX_CLEAR_NONE);
        // Lets the layer process its queued creations before the bare objects are made and before
        // any timing starts.
        bgfx::frame();
        createBareObjects();
    }

    // The layer's objects go first, and frame() processes their destruction; the bare names follow
    // with direct GL calls. Both halves need the live context, so a Scene has to end before main()
    // shuts the layer down.
    ~Scene()
    {
        bgfx::destroy(input);
        bgfx::destroy(output);
        bgfx::destroy(readTarget);
        bgfx::destroy(program);
        bgfx::destroy(sampler);
        bgfx::destroy(vertices);
        bgfx::destroy(indices);
        bgfx::frame();
        const GLuint textures[] = {glInput, glOutput, glReadTarget};
        glDeleteTextures(3, textures);
        const GLuint fbos[] = {glOutputFbo, glReadFbo, glDrawFbo};
        glDeleteFramebuffers(3, fbos);
        glDeleteProgram(glProgram);
        glDeleteVertexArrays(1, &glVao);
        glDeleteBuffers(1, &glVbo);
        glDeleteBuffers(1, &glIbo);
        glDeleteSamplers(1, &glSampler);
    }

    // The full-frame copy pass, one draw and frame(), through the layer.
    void layerCopy()
    {
        bgfx::touch(kView);
        bgfx::setTexture(0, sampler, bgfx::getTexture(input));
        bgfx::setViewRect(kView, 0, 0, width, height);
        bgfx::setViewFrameBuffer(kView, output);
        bgfx::setVertexBuffer(0, vertices);
        bgfx::setIndexBuffer(indices);
        // MovingMesh::draw() uses the same state value, so the quad and the mesh are drawn alike.
        bgfx::setState(0x0121200F, 0);
        bgfx::submit(kView, program, 0, BGFX_DISCARD_ALL);
        // Issues the pass but does not wait for the GPU. Callers that measure finished work add
        // glFinish or a read-back.
        bgfx::frame(false);
    }

    // The frame into the input texture through the layer (executed by the next frame()).
    void layerUpload()
    {
        bgfx::updateTexture2D(bgfx::getTexture(input), 0, 0, 0, 0, width, height,
                              bgfx::makeRef(pixels.data(), static_cast<uint32_t>(pixels.size())), 0xFFFF);
    }

    // The output blitted into the read-back texture and read back, through the layer.
    void layerBlitReadBack()
    {
        bgfx::blit(kBlitView, readTarget, 0, 0, 0, 0, bgfx::getTexture(output), 0, 0, 0, 0, width, height, 0);
        bgfx::readTexture(readTarget, readBack.data(), 0);
        bgfx::frame(false);
    }

    // The frame into the input texture in bare GL: BGRA bytes from client memory.
    void bareUpload()
    {
        glBindTexture(GL_TEXTURE_2D, glInput);
        // The pointer is a client address only while no buffer is bound to GL_PIXEL_UNPACK_BUFFER;
        // otherwise GL would read it as an offset into that buffer.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // The copy pass in bare GL.
    void bareCopy()
    {
        // The layer works in the same context and may leave other bindings behind, so the pass
        // sets what it depends on rather than trusting what it finds. This binding stays in place
        // afterwards: the round trip's glReadPixels reads from it.
        glBindFramebuffer(GL_FRAMEBUFFER, glOutputFbo);
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        // Needed for the clockwise quad, which would vanish if back faces were culled.
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(glProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, glInput);
        // A sampler object overrides the filter and wrap settings of the texture, which
        // bareTexture() leaves at their defaults.
        glBindSampler(0, glSampler);
        glUniform1i(glGetUniformLocation(glProgram, "s_texColor"), 0);
        glBindVertexArray(glVao);
        // With an index buffer recorded in the vertex array, nullptr means offset 0 in that
        // buffer; 6 indices make the two triangles.
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }

    static GLuint compile(GLenum stage, const char* text)
    {
        // GLSL wants #version ahead of any other statement, so it is put in front of the shared
        // text.
        const std::string source = std::string("#version 330 core\n") + text;
        const char* sources[] = {source.c_str()};
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, sources, nullptr);
        glCompileShader(shader);
        return shader;
    }

    // Reads width and height, so it can be called only once those members are set. The null data
    // pointer reserves storage without filling it.
    GLuint bareTexture() const
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Only level 0 exists. Limiting the range to it makes the texture complete even under the
        // default minifying filter, which expects mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        return texture;
    }

    void createBareObjects()
    {
        glInput = bareTexture();
        glOutput = bareTexture();
        glReadTarget = bareTexture();
        glGenFramebuffers(1, &glOutputFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, glOutputFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glOutput, 0);
        // These two get only names here; BareBlitReadBack attaches their textures in each
        // iteration, whereas glOutputFbo keeps its attachment from now on.
        glGenFramebuffers(1, &glReadFbo);
        glGenFramebuffers(1, &glDrawFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        glProgram = glCreateProgram();
        const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        glAttachShader(glProgram, vs);
        glAttachShader(glProgram, fs);
        // Attribute locations take effect at link time, so both calls must come before
        // glLinkProgram. Locations 0 and 1 are the ones enabled for the vertex array below.
        glBindAttribLocation(glProgram, 0, "a_position");
        glBindAttribLocation(glProgram, 1, "a_texcoord0");
        glLinkProgram(glProgram);
        // The shaders are still attached, so GL only marks them and frees them together with the
        // program.
        glDeleteShader(vs);
        glDeleteShader(fs);

        glGenVertexArrays(1, &glVao);
        glBindVertexArray(glVao);
        glGenBuffers(1, &glVbo);
        glBindBuffer(GL_ARRAY_BUFFER, glVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kQuadVertices), kQuadVertices, GL_STATIC_DRAW);
        glGenBuffers(1, &glIbo);
        // The index buffer binding is part of the vertex array's state, so the array must be bound
        // at this point; bareCopy() then needs to bind only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, glIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        glEnableVertexAttribArray(1);
        // The texture coordinate starts after three floats, at byte 12 of each 20-byte vertex.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
        // Unbound so that index buffers bound later do not replace the one recorded in this array.
        glBindVertexArray(0);

        glGenSamplers(1, &glSampler);
        glSamplerParameteri(glSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(glSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(glSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(glSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
};

// On false the run is already marked as skipped and the caller must return at once: building a
// Scene would call GL and the layer without a context.
bool prepare(benchmark::State& state)
{
    if (!startLayer()) {
        state.SkipWithError("no OpenGL renderer (EGL unavailable)");
        return false;
    }
    return true;
}

void setResolutionLabel(benchmark::State& state)
{
    state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)));
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs layer and bare, in that order, in every iteration: the iteration's
// time is the layer's, and the counters give the bare side (bare_ms) and the
// ratio of the two (over_bare), both measured under the same load.
template <typename Layer, typename Bare>
void measureOverBare(benchmark::State& state, Layer&& layer, Bare&& bare)
{
    double layerTotal = 0, bareTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        layer();
        const double layerSeconds = since(start);
        layerTotal += layerSeconds;
        start = Clock::now();
        bare();
        bareTotal += since(start);
        state.SetIterationTime(layerSeconds);
    }
    state.counters["bare_ms"] = bareTotal / static_cast<double>(state.iterations()) * 1e3;
    state.counters["over_bare"] = layerTotal / bareTotal;
}

// A scene of the benchmark's frame size, the layer's work on it and bare GL's
// measured side by side (measureOverBare).
template <typename Layer, typename Bare>
void sceneOverBare(benchmark::State& state, Layer&& layer, Bare&& bare)
{
    if (!prepare(state)) {
        return;
    }
    Scene scene(static_cast<uint16_t>(state.range(0)), static_cast<uint16_t>(state.range(1)));
    measureOverBare(
        state, [&] { layer(scene); }, [&] { bare(scene); });
    setResolutionLabel(state);
}

// The full-frame copy pass through the layer beside the same draw in bare GL.
void CopyPassOverBare(benchmark::State& state)
{
    sceneOverBare(
        state,
        [](Scene& scene) {
            scene.layerCopy();
            glFinish();
        },
        [](Scene& scene) {
            scene.bareCopy();
            glFinish();
        });
}

// A frame's upload through the layer beside a bare glTexSubImage2D.
void UploadOverBare(benchmark::State& state)
{
    sceneOverBare(
        state,
        [](Scene& scene) {
            scene.layerUpload();
            bgfx::frame(false);
            glFinish();
        },
        [](Scene& scene) {
            scene.bareUpload();
            glFinish();
        });
}

// A blit into the read-back texture and its read-back through the layer,
// beside glBlitFramebuffer and glReadPixels.
void BlitReadBackOverBare(benchmark::State& state)
{
    sceneOverBare(
        state,
        [](Scene& scene) {
            scene.layerBlitReadBack();
            benchmark::DoNotOptimize(scene.readBack.data());
        },
        [](Scene& scene) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.glReadFbo);
            glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.glOutput, 0);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene.glDrawFbo);
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.glReadTarget, 0);
            glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, scene.width, scene.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.glDrawFbo);
            glReadPixels(0, 0, scene.width, scene.height, GL_BGRA, GL_UNSIGNED_BYTE, scene.readBack.data());
            benchmark::DoNotOptimize(scene.readBack.data());
        });
}

// The read-back alone (readTexture of a render target, executed by frame())
// beside one glReadPixels of the frame.
void ReadTextureOverReadPixels(benchmark::State& state)
{
    sceneOverBare(
        state,
        [](Scene& scene) {
            bgfx::readTexture(bgfx::getTexture(scene.output), scene.readBack.data(), 0);
            bgfx::frame(false);
            benchmark::DoNotOptimize(scene.readBack.data());
        },
        [](Scene& scene) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.glOutputFbo);
            glReadPixels(0, 0, scene.width, scene.height, GL_BGRA, GL_UNSIGNED_BYTE, scene.readBack.data());
            benchmark::DoNotOptimize(scene.readBack.data());
        });
}

// A face mesh as the reshape and cosmetic passes draw it: a 15 x 11 grid of
// 165 vertices over the frame, moved every frame, its vertex and index
// buffers destroyed and created again from the new memory (referenced, not
// copied), then one draw and frame().
class MovingMesh {
public:
    static constexpr int kCols = 15, kRows = 11;

    // 165 vertices of 5 floats make 825 floats, allocated once. Neither vector changes size after
    // construction, so the addresses handed to makeRef in draw() stay the same.
    MovingMesh() : mVertices(size_t(kCols) * kRows * 5)
    {
        mLayout.begin()
            .add(bgfx::Attrib::Position, 3, bgfx::AttribType::Float)
            .add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float)
            .end();
        // The loops stop one short of the last row and column, as each step covers the cell to the
        // right and below: 14 x 10 cells, 280 triangles, 840 indices.
        for (int row = 0; row + 1 < kRows; ++row) {
            for (int col = 0; col + 1 < kCols; ++col) {
                // Row 1, column 2 gives corner 17 and below 32, hence the triangles 17, 18, 32 and
                // 18, 33, 32, wound like the quad's.
                const auto corner = static_cast<uint16_t>(row * kCols + col);
                const auto below = static_cast<uint16_t>(corner + kCols);
                mIndices.insert(mIndices.end(), {corner, uint16_t(corner + 1), below, uint16_t(corner + 1),
                                                 uint16_t(below + 1), below});
            }
        }
    }
    ~MovingMesh() { destroyBuffers(); }

    void draw(const Scene& scene, int frame)
    {
        // Moves the mesh sideways by at most 0.01 in clip space, which is 6.4 pixels at a width of
        // 1280; frame 0 is not shifted.
        const float shift = 0.01f * std::sin(0.1f * float(frame));
        float* v = mVertices.data();
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col, v += 5) {
                const float u = float(col) / (kCols - 1), t = float(row) / (kRows - 1);
                // Maps u from 0..1 to -1..1, and t likewise with y pointing up, so t = 0 is the
                // top edge. Column 7 of 15 has u = 0.5 and lands at x = 0 plus the shift.
                v[0] = u * 2.0f - 1.0f + shift;
                v[1] = 1.0f - t * 2.0f;
                v[2] = 0.0f;
                v[3] = u;
                v[4] = t;
            }
        }
        // On the first call both handles are still invalid and nothing is destroyed. Later calls
        // give up the old pair before asking for a new one.
        destroyBuffers();
        mVertexBuffer = bgfx::createVertexBuffer(
            bgfx::makeRef(mVertices.data(), static_cast<uint32_t>(mVertices.size() * sizeof(float))), mLayout);
        mIndexBuffer = bgfx::createIndexBuffer(
            bgfx::makeRef(mIndices.data(), static_cast<uint32_t>(mIndices.size() * sizeof(uint16_t))));
        bgfx::touch(kView);
        bgfx::setTexture(0, scene.sampler, bgfx::getTexture(scene.input));
        bgfx::setViewRect(kView, 0, 0, scene.width, scene.height);
        bgfx::setViewFrameBuffer(kView, scene.output);
        bgfx::setVertexBuffer(0, mVertexBuffer);
        bgfx::setIndexBuffer(mIndexBuffer);
        bgfx::setState(0x0121200F, 0);
        bgfx::submit(kView, scene.program, 0, BGFX_DISCARD_ALL);
        bgfx::frame(false);
    }

private:
    void destroyBuffers()
    {
        // Testing one handle is enough because draw() creates the two together. The handles are
        // not reset here, so a caller must either create new buffers straight away, as draw()
        // does, or be the destructor.
        if (bgfx::isValid(mVertexBuffer)) {
            bgfx::destroy(mVertexBuffer);
            bgfx::destroy(mIndexBuffer);
        }
    }

    bgfx::VertexLayout mLayout;
    std::vector<float> mVertices;
    std::vector<uint16_t> mIndices;
    bgfx::VertexBufferHandle mVertexBuffer = BGFX_INVALID_HANDLE;
    bgfx::IndexBufferHandle mIndexBuffer = BGFX_INVALID_HANDLE;
};

void LayerMeshRebuiltEveryFrame(benchmark::State& state)
{
    if (!prepare(state)) {
        return;
    }
    Scene scene(static_cast<uint16_t>(state.range(0)), static_cast<uint16_t>(state.range(1)));
    // Declared after scene and therefore destroyed before it, with the layer still running.
    MovingMesh mesh;
    int frame = 0;
    // The first two frames make the buffers that later frames reuse.
    for (; frame < 2; ++frame) {
        mesh.draw(scene, frame);
    }
    // Made after the scene and the warm-up frames, so that their objects stay out of the count.
    const layertest::GlObjectCounter counter;
    for (auto _ : state) {
        mesh.draw(scene, frame++);
        glFinish();
    }
    // kAvgIterations divides by the number of iterations: 2 objects created over 200 frames would
    // show as 0.01.
    state.counters["gl_objects_per_frame"] =
        benchmark::Counter(static_cast<double>(counter.created()), benchmark::Counter::kAvgIterations);
    setResolutionLabel(state);
}

// One GPU round trip as the filter manager makes it (upload, one copy pass
// and its frame, blit into the read-back texture and readTexture in the next
// frame) beside the sum of its bare parts (glTexSubImage2D, the copy pass,
// glReadPixels of its target), alternating in each iteration. Target: at most
// 1.05 times the bare parts; the blit is served from its source, so no
// fourth full-frame transfer is left.
void LayerRoundTripOverBareParts(benchmark::State& state)
{
    sceneOverBare(
        state,
        [](Scene& scene) {
            scene.layerUpload();
            scene.layerCopy();
            scene.layerBlitReadBack();
            benchmark::DoNotOptimize(scene.readBack.data());
        },
        [](Scene& scene) {
            scene.bareUpload();
            scene.bareCopy();
            glReadPixels(0, 0, scene.width, scene.height, GL_BGRA, GL_UNSIGNED_BYTE, scene.readBack.data());
            benchmark::DoNotOptimize(scene.readBack.data());
        });
}

// Ways to move a B,G,R,A frame into a texture, each beside the bare
// glTexSubImage2D (BGRA, UNSIGNED_BYTE, from client memory) in the same
// iteration, both finished with glFinish. The layer uploads the fastest way.
enum UploadPath { kPackedType, kBufferSubData, kMappedBuffer, kPersistentBuffer, kUploadPathCount };
// Indexed by UploadPath, so the order must follow the enumerators; the assertion below checks only
// how many there are.
const char* const kUploadPathNames[] = {"BGRA UNSIGNED_INT_8_8_8_8_REV", "pixel buffer, glBufferSubData",
                                        "pixel buffer, mapped and copied", "persistent pixel buffer, copied"};
static_assert(sizeof(kUploadPathNames) / sizeof(kUploadPathNames[0]) == kUploadPathCount, "one name per path");

void UploadPathOverBare(benchmark::State& state)
{
    if (!prepare(state)) {
        return;
    }
    Scene scene(static_cast<uint16_t>(state.range(1)), static_cast<uint16_t>(state.range(2)));
    const auto path = static_cast<UploadPath>(state.range(0));
    const GLsizeiptr size = static_cast<GLsizeiptr>(scene.pixels.size());
    GLuint buffer = 0;
    void* persistent = nullptr;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    if (path == kPersistentBuffer) {
        const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        glBufferStorage(GL_PIXEL_UNPACK_BUFFER, size, nullptr, flags);
        persistent = glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, size, flags);
    } else {
        glBufferData(GL_PIXEL_UNPACK_BUFFER, size, nullptr, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    measureOverBare(
        state,
        [&] {
            glBindTexture(GL_TEXTURE_2D, scene.glInput);
            if (path == kPackedType) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, scene.width, scene.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                                scene.pixels.data());
            } else {
                glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
                if (path == kBufferSubData) {
                    glBufferSubData(GL_PIXEL_UNPACK_BUFFER, 0, size, scene.pixels.data());
                } else if (path == kMappedBuffer) {
                    void* mapped = glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, size,
                                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
                    std::memcpy(mapped, scene.pixels.data(), scene.pixels.size());
                    glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
                } else {
                    std::memcpy(persistent, scene.pixels.data(), scene.pixels.size());
                }
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, scene.width, scene.height, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
                glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            }
            glFinish();
        },
        [&] {
            scene.bareUpload();
            glFinish();
        });
    if (persistent != nullptr) {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
        glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    }
    glDeleteBuffers(1, &buffer);
    state.SetLabel(std::string(kUploadPathNames[path]) + " " + std::to_string(scene.width) + "x" +
                   std::to_string(scene.height));
}

#define LUMORA_RESOLUTIONS(benchmarkFunction) \
    BENCHMARK(benchmarkFunction)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime()

#define LUMORA_OVER_BARE(benchmarkFunction) \
    BENCHMARK(benchmarkFunction)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseManualTime()

LUMORA_OVER_BARE(CopyPassOverBare);
LUMORA_OVER_BARE(UploadOverBare);
LUMORA_OVER_BARE(BlitReadBackOverBare);
LUMORA_OVER_BARE(ReadTextureOverReadPixels);
LUMORA_OVER_BARE(LayerRoundTripOverBareParts);
BENCHMARK(UploadPathOverBare)
    ->ArgsProduct({{kPackedType, kBufferSubData, kMappedBuffer, kPersistentBuffer}, {1280}, {720}})
    ->Args({kPackedType, 1920, 1080})
    ->Args({kBufferSubData, 1920, 1080})
    ->Args({kMappedBuffer, 1920, 1080})
    ->Args({kPersistentBuffer, 1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

LUMORA_RESOLUTIONS(LayerMeshRebuiltEveryFrame);

} // namespace

// Written out instead of BENCHMARK_MAIN so that the layer is shut down after the last benchmark,
// when the scenes, being locals of the benchmark functions, are gone.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bgfx::shutdown();
    return 0;
}
