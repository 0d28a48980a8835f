// The first beauty passes on the rendering layer alone: the smoothing suite and
// the colour lookup table, each beside the plain copy pass of the same size in
// the same iteration (the floor of any full-frame pass), at 1280x720 and
// 1920x1080. Each pass ends its frame(), then a one-pixel read-back waits for
// the GPU work, so both sides pay for finished pixels.
//
// BM_BeautyPass is the worst case: the suite drawn over every pixel with the
// variant that the renderer picks for its values, all three strengths
// ("_111") and tone alone ("_010"), judging skin against one face ("_f1") or
// four ("_f4") (as where faces cover the frame: the reach of four faces side
// by side covers it), and the table pass.
// BM_SuiteAsDrawn is what the engine draws: the suite's renderer itself on a
// grey frame with the bundled photo placed in it once, or four times side by
// side, with the skin it measures there: the variants for the cells its
// faces reach, a raw copy (or sharpening alone) elsewhere.
// Targets: the suite at most 2.3x the copy pass at 1280x720 and 2.6x at
// 1920x1080, the suite with tone alone at most 1.15x, the table at most 1.3x
// and 1.4x.
#include <benchmark/benchmark.h>
#include <bgfx/bgfx.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <bimg/decode.h>
#include <bx/allocator.h>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/beauty/src/SkinReference.h"
#include "nuvik/beauty/src/smooth_suite/SmoothSuiteRenderer.h"
#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/TrackedFaceRecord.h"
#include "nuvik/fusion_engine/src/FrameBuffer.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/fusion_engine/src/Geometry.h"
#include "support/BundledPhoto.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr bgfx::ViewId kView = 0;
// Views run in ascending id order, so this one follows the draw view. It carries only the
// one-pixel blit.
constexpr bgfx::ViewId kProbeView = 1;

// A file that cannot be opened yields an empty vector rather than an error. Binary mode keeps the
// bytes of shaders and images unchanged.
std::vector<uint8_t> readResource(const std::string& name) {
    std::ifstream in(std::string(LUMORA_RESOURCE_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bgfx::ShaderHandle packedShader(const std::string& name) {
    const std::vector<uint8_t> bytes = readResource("shaders/glsl/" + name + ".bin");
    // bgfx::copy takes its own copy of the bytes, because the local vector is gone before bgfx
    // works through its queue.
    return bgfx::createShader(bgfx::copy(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

bgfx::ProgramHandle packedProgram(const std::string& vertex, const std::string& fragment) {
    // The final true hands both shaders to the program, so destroying the program is enough and
    // Pass keeps no shader handles.
    return bgfx::createProgram(packedShader(vertex), packedShader(fragment), true);
}

bgfx::TextureHandle tableTexture(const std::string& name) {
    const std::vector<uint8_t> bytes = readResource(name);
    bx::DefaultAllocator allocator;
    // Decoding converts to RGBA8, matching the texture format below. A failed parse gives an
    // invalid handle, which BM_BeautyPass checks before drawing.
    bimg::ImageContainer* image =
        bimg::imageParse(&allocator, bytes.data(), static_cast<uint32_t>(bytes.size()), bimg::TextureFormat::RGBA8);
    if (image == nullptr) {
        return BGFX_INVALID_HANDLE;
    }
    const bgfx::TextureHandle texture =
        bgfx::createTexture2D(uint16_t(image->m_width), uint16_t(image->m_height), false, 1,
                              bgfx::TextureFormat::RGBA8, 0, bgfx::copy(image->m_data, image->m_size));
    // The image can go at once because the texture got a copy of its data. It has to be freed
    // before the allocator leaves scope.
    bimg::imageFree(image);
    return texture;
}

bool startLayer() {
    static const bool started = [] {
        bgfx::Init init;
        init.type = bgfx::RendererType::OpenGL;
        init.resolution.width = 64;
        init.resolution.height = 64;
        // The suite's renderer loads its programs and table from here.
        ResourceManager::getInstance().setReadRoot(LUMORA_RESOURCE_DIR);
        return bgfx::init(init) && bgfx::getRendererType() == bgfx::RendererType::OpenGL;
    }();
    return started;
}

// A vec4 uniform, or an array of them (four floats each).
struct Uniform {
    const char* name;
    std::vector<float> value;
};

// The skin of four faces side by side across a 1280x720 frame (the layout of
// SkinReference::uniform), or of the first `count` of them: four are the
// suite's dearest case.
std::vector<float> faces(size_t count) {
    constexpr float kLevel = 0.65f, kCb = -0.1f, kCr = 0.15f, kScale = 10.0f, kRadius = 150.0f;
    std::vector<float> values;
    for (const float x : {160.0f, 480.0f, 800.0f, 1120.0f}) values.push_back(x);
    values.insert(values.end(), 4, 360.0f);
    values.insert(values.end(), 4, 1.0f / (1.92f * kRadius * kRadius));
    values.insert(values.end(), 4, 1.88f);
    values.insert(values.end(), {(kCb - 0.02f) * kScale, (kCb + 0.02f) * kScale, (kCr - 0.02f) * kScale, 0});
    values.insert(values.end(), {3.333f / kLevel, 2.0f / kLevel, 1280.0f, 720.0f});
    values.insert(values.end(), 4, (kCr + 0.02f) * kScale);
    // Each face's red bound rises a little across it, as under light from one side.
    values.insert(values.end(), 4, kCr * kScale);
    values.insert(values.end(), 4, 0.1f / kRadius);
    values.insert(values.end(), 4, 0.0f);
    // Each face's outline: upright, its sides 100 pixels either side of its
    // place, its forehead's top 130 above; the mouth 90 below, each eye with
    // its brow 40 either side and 20 above, the reach down 160.
    const auto row = [&](float value) { values.insert(values.end(), 4, value); };
    row(1.0f / 100.0f), row(0.0f);
    for (size_t k = 0; k < 4; ++k) values.push_back(-values[k] / 100.0f);
    row(0.0f), row(-1.0f / 160.0f), row(360.0f / 160.0f);
    row(158.1f / 30.0f), row(0.0f), row(252.9f / 20.0f), row(142.3f / 20.0f);
    row(158.1f / 30.0f), row(0.0f), row(-63.2f / 30.0f), row(252.9f / 20.0f), row(-31.6f / 20.0f);
    row(160.0f / 130.0f), row(2.5f), row(2.5f);
    for (size_t k = count; k < 4; ++k) {
        values[8 + k] = 0.0f;    // past the last face: never near
        values[12 + k] = -1.0f;
    }
    return values;
}

// The noses of faces(count): each 25 pixels either side of its face's
// place and 20 above and below a point 40 under its eyes; none past the
// last face.
std::vector<float> noses(size_t count) {
    constexpr float kRootRamp = 1.5811f;  // of the ramp 2.5
    std::vector<float> values;
    const auto row = [&](float value) { values.insert(values.end(), 4, value); };
    row(100.0f / 25.0f * kRootRamp), row(0.0f), row(160.0f / 20.0f * kRootRamp), row(-40.0f / 20.0f * kRootRamp);
    row(2.5f);
    for (size_t k = count; k < 4; ++k) values[16 + k] = 0.0f;
    return values;
}

// One full-frame program with its uniforms and optional table on stage 1.
struct Pass {
    bgfx::ProgramHandle program;
    std::vector<std::pair<bgfx::UniformHandle, std::vector<float>>> uniforms;
    bgfx::TextureHandle table = BGFX_INVALID_HANDLE;

    Pass(const std::string& vertex, const std::string& fragment, std::vector<Uniform> values, const char* tableName)
        : program(packedProgram(vertex, fragment)) {
        for (const Uniform& u : values) {
            const auto count = static_cast<uint16_t>(u.value.size() / 4);
            uniforms.emplace_back(bgfx::createUniform(u.name, bgfx::UniformType::Vec4, count), u.value);
        }
        if (tableName != nullptr) {
            table = tableTexture(tableName);
        }
    }
    ~Pass() {
        bgfx::destroy(program);
        for (const auto& u : uniforms) {
            bgfx::destroy(u.first);
        }
        if (bgfx::isValid(table)) {
            bgfx::destroy(table);
        }
    }
};

// A B,G,R,A frame and target of one size with the rectangle and samplers.
struct Scene {
    uint16_t width, height;
    std::vector<uint8_t> pixels;
    bgfx::TextureHandle input;
    bgfx::FrameBufferHandle output;
    bgfx::TextureHandle probe;
    bgfx::UniformHandle frameSampler, tableSampler;
    bgfx::VertexBufferHandle vertices;
    bgfx::IndexBufferHandle indices;
    uint8_t probePixel[4] = {};

    // The frame's pixels, or a pattern without them.
    Scene(uint16_t w, uint16_t h, std::vector<uint8_t> frame = {}) : width(w), height(h), pixels(std::move(frame)) {
        if (pixels.empty()) {
            pixels.resize(size_t(w) * h * 4);
            for (size_t i = 0; i < pixels.size(); ++i) {
                pixels[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
            }
        }
        input = bgfx::createTexture2D(w, h, false, 1, bgfx::TextureFormat::BGRA8, 0,
                                      bgfx::copy(pixels.data(), static_cast<uint32_t>(pixels.size())));
        output = bgfx::createFrameBuffer(w, h, bgfx::TextureFormat::BGRA8);
        probe = bgfx::createTexture2D(1, 1, false, 1, bgfx::TextureFormat::BGRA8,
                                      BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK);
        frameSampler = bgfx::createUniform("s_texColor", bgfx::UniformType::Sampler);
        tableSampler = bgfx::createUniform("s_texColor1", bgfx::UniformType::Sampler);
        vertices = bgfx::createVertexBuffer(bgfx::makeRef(fusion::quadVertices, sizeof(fusion::quadVertices)),
                                            fusion::makePosTexcoordLayout());
        indices = bgfx::createIndexBuffer(bgfx::makeRef(fusion::quadIndices, sizeof(fusion::quadIndices)));
        bgfx::setViewClear(kView, BGFX_CLEAR_NONE);
        bgfx::frame();
    }
    ~Scene() {
        bgfx::destroy(input);
        bgfx::destroy(output);
        bgfx::destroy(probe);
        bgfx::destroy(frameSampler);
        bgfx::destroy(tableSampler);
        bgfx::destroy(vertices);
        bgfx::destroy(indices);
        bgfx::frame();
    }

    // Draws the pass, ends the frame, and waits for its pixels; seconds taken.
    double run(const Pass& pass) {
        const auto start = Clock::now();
        bgfx::touch(kView);
        bgfx::setViewRect(kView, 0, 0, width, height);
        bgfx::setViewFrameBuffer(kView, output);
        bgfx::setTexture(0, frameSampler, input);
        if (bgfx::isValid(pass.table)) {
            bgfx::setTexture(1, tableSampler, pass.table);
        }
        for (const auto& u : pass.uniforms) {
            bgfx::setUniform(u.first, u.second.data(), static_cast<uint16_t>(u.second.size() / 4));
        }
        bgfx::setVertexBuffer(0, vertices);
        bgfx::setIndexBuffer(indices);
        bgfx::setState(0x0121200F, 0);
        bgfx::submit(kView, pass.program, 0, BGFX_DISCARD_ALL);
        bgfx::frame(false);
        return waitFor(bgfx::getTexture(output), start);
    }

    // Waits for the texture's pixels; seconds since start.
    double waitFor(bgfx::TextureHandle texture, Clock::time_point start) {
        bgfx::blit(kProbeView, probe, 0, 0, texture, 0, 0, 1, 1);
        bgfx::readTexture(probe, probePixel, 0);
        bgfx::frame(false);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

};

enum PassKind { kSuite, kLookupTable, kSuiteToneAlone };

// The suite's cases: all three strengths and tone alone, with one face and
// four, at both sizes.
void suiteCases(benchmark::internal::Benchmark* cases) {
    for (const int64_t kind : {kSuite, kSuiteToneAlone}) {
        for (const auto& size : {std::array<int64_t, 2>{1280, 720}, std::array<int64_t, 2>{1920, 1080}}) {
            for (const int64_t faces : {1, 4}) cases->Args({kind, size[0], size[1], faces});
        }
    }
}

// Times the pass (run answers its seconds) beside the copy pass in every
// iteration, after one untimed run of each (first targets and programs);
// counters: both means and their ratio.
template <typename Run>
void timeBesideCopy(benchmark::State& state, Scene& scene, const Pass& copy, Run run) {
    scene.run(copy);
    run();
    double copySeconds = 0, passSeconds = 0;
    for (auto _ : state) {
        copySeconds += scene.run(copy);
        const double pass = run();
        passSeconds += pass;
        state.SetIterationTime(pass);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copySeconds / frames * 1e3;
    state.counters["pass_ms"] = passSeconds / frames * 1e3;
    state.counters["over_copy"] = passSeconds / copySeconds;
}

void BM_BeautyPass(benchmark::State& state) {
    if (!startLayer()) {
        state.SkipWithError("no OpenGL renderer (EGL unavailable)");
        return;
    }
    const auto kind = static_cast<PassKind>(state.range(0));
    Scene scene(static_cast<uint16_t>(state.range(1)), static_cast<uint16_t>(state.range(2)));
    const Pass copy("vs_simple", "fs_simple", {}, nullptr);
    const bool tone = kind == kSuiteToneAlone;
    const auto faceCount = static_cast<size_t>(state.range(3));
    const std::string suite = std::string(tone ? "fs_simple_smooth_suite_010" : "fs_simple_smooth_suite_111") +
                              (faceCount == 1 ? "_f1" : "_f4");
    const Pass measured = kind != kLookupTable
                              ? Pass("vs_simple_smooth_suite", suite.c_str(),
                                     {{"u_adjustParams", {tone ? 0.0f : 0.7f, 0.5f, tone ? 0.0f : 0.3f, 0}},
                                      {"u_size", {480, 480, 0, 0}},
                                      {"u_skinColor", faces(faceCount)},
                                      {"u_skinNose", noses(faceCount)},
                                      {"u_skinSides", std::vector<float>(nuvik::kSkinSideRows * 4, 0.0f)}},
                                     "FilterResource/facecolor/baixi_lf.png")
                              : Pass("vs_simple_lut", "fs_simple_lut", {{"u_lutParams", {0.8f, 0, 0, 0}}},
                                     "FilterResource/lut/warm.png");
    if (!bgfx::isValid(copy.program) || !bgfx::isValid(measured.program) || !bgfx::isValid(measured.table)) {
        state.SkipWithError("shaders or table missing from the resource directory");
        return;
    }
    timeBesideCopy(state, scene, copy, [&] { return scene.run(measured); });
    const char* labels[] = {"worst case, whole frame: suite ", "table ", "worst case, whole frame: suite tone alone "};
    state.SetLabel(std::string(labels[kind]) + std::to_string(state.range(1)) + "x" +
                   std::to_string(state.range(2)) + (kind != kLookupTable ? ", faces " + std::to_string(faceCount) : ""));
}

BENCHMARK(BM_BeautyPass)
    ->ArgNames({"pass", "w", "h", "faces"})
    ->Apply(suiteCases)
    ->Args({kLookupTable, 1280, 720, 0})
    ->Args({kLookupTable, 1920, 1080, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A grey B,G,R,A frame with count copies of the bundled photo side by side
// (overlapping where they do not fit; one copy in the middle), and the skin
// the suite judges against, measured on it as the engine measures it.
struct PhotoFrame {
    std::vector<uint8_t> pixels;
    std::array<float, nuvik::kSkinUniformFloats> skin{};
    bool ready = false;

    PhotoFrame(uint16_t w, uint16_t h, int count) : pixels(size_t(w) * h * 4, 128) {
        BundledPhoto photo;
        if (!photo.load(LUMORA_RESOURCE_DIR)) {
            return;
        }
        const int side = photo.side;
        const int step = count > 1 ? std::min(side, (int(w) - side) / (count - 1)) : 0;
        const int first = count > 1 ? 0 : (int(w) - side) / 2;
        std::vector<std::shared_ptr<detector::FaceShape>> shapes;
        std::vector<nuvik::SkinFace> faces;
        for (int c = 0; c < count; ++c) {
            const int x0 = first + c * step, y0 = (int(h) - side) / 2;
            photo.paste(pixels, w, h, x0, y0);
            detector::TrackedFaceRecord record{};
            for (int i = 0; i < detector::host::COUNT; ++i) {
                record.points[i][0] = photo.points[i][0] + float(x0);
                record.points[i][1] = photo.points[i][1] + float(y0);
                record.visibilities[i] = 1.0f;
            }
            shapes.push_back(detector::buildFaceShape(record, detector::SHAPE_FLAG_95, 3.0f));
            faces.push_back({shapes.back()->find(detector::SHAPE_95)->points, float(w), float(h),
                             {photo.box[0] + float(x0), photo.box[1] + float(y0), photo.box[2], photo.box[3]}});
        }
        std::vector<nuvik::SkinPatch> measured;
        nuvik::measureSkin(pixels.data(), w, h, w * 4u, 2, faces, measured);
        nuvik::SkinReference reference;
        reference.update(measured);
        skin = reference.uniform(w, h);
        ready = measured.size() == size_t(count);
    }
};

void BM_SuiteAsDrawn(benchmark::State& state) {
    if (!startLayer()) {
        state.SkipWithError("no OpenGL renderer (EGL unavailable)");
        return;
    }
    const bool tone = state.range(0) == kSuiteToneAlone;
    const auto w = static_cast<uint16_t>(state.range(1)), h = static_cast<uint16_t>(state.range(2));
    const int count = static_cast<int>(state.range(3));
    const PhotoFrame photo(w, h, count);
    if (!photo.ready) {
        state.SkipWithError("bundled photo or its faces missing from the resource directory");
        return;
    }
    Scene scene(w, h, photo.pixels);
    const Pass copy("vs_simple", "fs_simple", {}, nullptr);
    nuvik::SmoothSuiteRenderer suite(nullptr, "suite_smooth");
    if (!bgfx::isValid(copy.program) || !suite.init() || !suite.canDraw() || !suite.hasColorTable()) {
        state.SkipWithError("shaders or table missing from the resource directory");
        return;
    }
    suite.setParam1(tone ? 0.0f : 0.7f);
    suite.setParam2(0.5f);
    suite.setParam3(tone ? 0.0f : 0.3f);
    suite.setSkin(photo.skin);
    // The engine's uploaded frame, not pooled, and a pooled target.
    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    fusion::FrameBuffer* input = pool.acquire(w, h, {bgfx::TextureFormat::BGRA8, 0, 1, 1}, true);
    input->setExternal(true);
    input->upload(photo.pixels.data(), static_cast<uint32_t>(photo.pixels.size()), w, h);
    fusion::FrameBuffer* output = pool.acquire(w, h, bgfx::TextureFormat::BGRA8);
    suite.setInput(input);
    suite.setOutput(output);
    const auto runSuite = [&] {
        const auto start = Clock::now();
        suite.render();
        return scene.waitFor(output->getTexture(0), start);
    };
    timeBesideCopy(state, scene, copy, runSuite);
    suite.setOutput(nullptr);
    output->release();
    suite.release();
    input->destroy();
    delete input;
    state.SetLabel(std::string(tone ? "as drawn: suite tone alone " : "as drawn: suite ") + std::to_string(w) + "x" +
                   std::to_string(h) + ", faces " + std::to_string(count));
}

BENCHMARK(BM_SuiteAsDrawn)->ArgNames({"pass", "w", "h", "faces"})->Apply(suiteCases)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
