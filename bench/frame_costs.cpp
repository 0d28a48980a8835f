// What each effect setting costs through the C interface, in frames of one
// identity-table pass: the bundled photo inside a B,G,R,A frame with its
// landmarks moved with it (one face, or several copies side by side), each
// round timing a few steady frames of the setting and a few of the table
// frame; the counter over_one_pass is the median over rounds of their ratio.
// Steady frames with the setting are counted for heap allocations (all, and
// those through operator new: the GL driver allocates with malloc on its own
// in every frame it executes, see filter_chain), frame buffers made by the
// pool and GL objects made in the process. Targets: everything
// at once (suite, a colour table, every reshape slider, the three mesh items,
// all five cosmetic values) at most 2.5 at 1280x720 with one face, no more at
// 1920x1080, at most 3.5 with five faces; the cosmetic graph at most 1.4; the
// suite with tone alone at most 1.1; no GL object and no frame buffer made
// in a steady frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <bimg/decode.h>
#include <bx/allocator.h>
#include <rapidjson/document.h>

#include "libs/json/src/JsonText.h"
#include "lumora_engine.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "support/AllocationCounter.h"
#include "tests/libs/bgfx/GlObjectCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Setting { kEverything, kCosmetic, kSuite, kToneAlone, kTable, kReshape, kItems };
const char* const kSettingNames[] = {"everything", "cosmetic", "suite", "tone alone", "table", "sliders", "items"};

EffectParam effect(uint32_t code, float value, const char* name = "") {
    EffectParam p{};
    p.code = code;
    p.value = value;
    std::strncpy(p.name, name, sizeof p.name - 1);
    return p;
}

// Every value the setting uses on, every other one at 0 (the engine keeps a
// value until the host changes it), the table at identity or off.
std::vector<EffectParam> paramsOf(int setting, bool identityTable) {
    const bool all = setting == kEverything;
    const bool suite = all || setting == kSuite;
    std::vector<EffectParam> params = {
        effect(LUMORA_EFFECT_BASE | 1, suite ? 0.7f : 0.0f), effect(LUMORA_EFFECT_BASE | 2,
                                                                  suite || setting == kToneAlone ? 0.5f : 0.0f),
        effect(LUMORA_EFFECT_BASE | 3, suite ? 0.3f : 0.0f)};
    const bool table = identityTable || all || setting == kTable;
    params.push_back(effect(LUMORA_EFFECT_BASE, table ? 0.8f : 0.0f,
                            identityTable ? "FilterResource/lut/identity.png" : "FilterResource/lut/warm.png"));
    for (uint32_t type : {0, 1, 2, 4, 7}) {
        params.push_back(effect(LUMORA_EFFECT_COSMETIC | type, all || setting == kCosmetic ? 1.0f : 0.0f));
    }
    const bool reshape = all || setting == kReshape;
    for (uint32_t id : {1, 2, 3, 4, 204, 205, 301, 302, 305, 401, 403}) {
        params.push_back(effect(LUMORA_EFFECT_RESHAPE | id, reshape ? 0.5f : 0.0f));
    }
    for (uint32_t item : {0, 1, 2}) {
        params.push_back(effect(LUMORA_EFFECT_MESH_ITEM | item, all || setting == kItems ? 0.8f : 0.0f));
    }
    return params;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A grey frame with count copies of the photo side by side (overlapping when
// they do not fit) and the host records of their faces in the detection
// image (the frame reduced four times, or less so that 180 rows remain).
struct Scene {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> faces;
    int count = 0;

    Scene(uint32_t w, uint32_t h, int copies) : pixels(size_t(w) * h * 4, 128) {
        const std::string dir = LUMORA_RESOURCE_DIR;
        const std::vector<uint8_t> png = readFile(dir + "/samples/astronaut.png");
        bx::DefaultAllocator allocator;
        bimg::ImageContainer* image =
            bimg::imageParse(&allocator, png.data(), uint32_t(png.size()), bimg::TextureFormat::RGBA8);
        const std::vector<uint8_t> json = readFile(dir + "/samples/astronaut.faces.json");
        rapidjson::Document doc;
        if (image == nullptr || !parseJsonText(doc, reinterpret_cast<const char*>(json.data()), json.size()) ||
            !doc.IsObject() || !doc.HasMember("faces")) {
            if (image != nullptr) bimg::imageFree(image);
            return;
        }
        const int side = int(image->m_width);
        const float shorter = float(std::min(w, h));
        const float scale = shorter / 4.0f >= 180.0f ? 4.0f : shorter / 180.0f;
        const int step = copies > 1 ? std::min(side, int(w - side) / (copies - 1)) : 0;
        const rapidjson::Value& points = doc["faces"][0]["points"];
        faces.assign(size_t(copies) * LUMORA_TRACKED_FACE_STRIDE, 0);
        for (int c = 0; c < copies; ++c) {
            const int x0 = c * step, y0 = int(h - side) / 2;
            const auto* rgba = static_cast<const uint8_t*>(image->m_data);
            for (int y = 0; y < side && y0 + y < int(h); ++y) {
                for (int x = 0; x < side; ++x) {
                    const uint8_t* from = rgba + (size_t(y) * side + x) * 4;
                    uint8_t* to = &pixels[(size_t(y0 + y) * w + x0 + x) * 4];
                    to[0] = from[2];
                    to[1] = from[1];
                    to[2] = from[0];
                    to[3] = from[3];
                }
            }
            uint8_t* record = faces.data() + size_t(c) * LUMORA_TRACKED_FACE_STRIDE;
            float xy[LUMORA_TRACKED_FACE_POINTS][2];
            float seen[LUMORA_TRACKED_FACE_POINTS];
            for (uint32_t i = 0; i < LUMORA_TRACKED_FACE_POINTS; ++i) {
                xy[i][0] = (points[i][0].GetFloat() + float(x0)) / scale;
                xy[i][1] = (points[i][1].GetFloat() + float(y0)) / scale;
                seen[i] = 1.0f;
            }
            const int32_t box[4] = {int32_t(x0 / scale), int32_t(y0 / scale), int32_t(side / scale),
                                    int32_t(side / scale)};
            const int32_t id = c + 1;
            std::memcpy(record + LUMORA_TRACKED_FACE_BOX_OFFSET, box, sizeof box);
            std::memcpy(record + LUMORA_TRACKED_FACE_POINTS_OFFSET, xy, sizeof xy);
            std::memcpy(record + LUMORA_TRACKED_FACE_VISIBILITY_OFFSET, seen, sizeof seen);
            std::memcpy(record + LUMORA_TRACKED_FACE_ID_OFFSET, &id, sizeof id);
        }
        count = copies;
        bimg::imageFree(image);
    }
};

void BM_FrameCost(benchmark::State& state) {
    const int setting = int(state.range(0));
    const uint32_t w = uint32_t(state.range(1)), h = uint32_t(state.range(2));
    const Scene scene(w, h, int(state.range(3)));
    const ImageInfo info{w, w, h, h, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    void* engine = nullptr;
    if (scene.count == 0 || lumora_engine_create_handle(&engine, &info, LUMORA_RESOURCE_DIR) != LUMORA_OK) {
        state.SkipWithError("no bundled photo or no engine");
        return;
    }
    lumora_engine_set_tracked_faces(scene.faces.data(), scene.count);
    std::vector<uint8_t> out(scene.pixels.size());
    const std::vector<EffectParam> one = paramsOf(-1, true), measured = paramsOf(setting, false);
    // A few frames after each switch settle the chain (rebuild, first
    // targets, detection); the timed ones are steady.
    const auto frames = [&](const std::vector<EffectParam>& params, int warm, int timed) {
        lumora_engine_run(engine, out.data(), scene.pixels.data(), &info, params.data(), int(params.size()));
        for (int i = 1; i < warm; ++i) lumora_engine_run(engine, out.data(), scene.pixels.data(), &info, nullptr, 0);
        const auto t0 = Clock::now();
        for (int i = 0; i < timed; ++i) lumora_engine_run(engine, out.data(), scene.pixels.data(), &info, nullptr, 0);
        return std::chrono::duration<double>(Clock::now() - t0).count() / timed;
    };
    std::vector<double> ratios;
    double settingTime = 0;
    for (auto _ : state) {
        const double reference = frames(one, 4, 4);
        const double cost = frames(measured, 4, 4);
        ratios.push_back(cost / reference);
        settingTime += cost;
        state.SetIterationTime(cost);
    }
    // Steady frames of the setting, counted.
    frames(measured, 4, 1);
    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    const uint64_t allocationsBefore = lumora_bench::allocationCount(), createdBefore = pool.createdCount();
    const uint64_t newsBefore = lumora_bench::newCount();
    uint64_t glObjects = 0;
    constexpr int kCounted = 8;
    {
        const layertest::GlObjectCounter counter;
        for (int i = 0; i < kCounted; ++i) {
            lumora_engine_run(engine, out.data(), scene.pixels.data(), &info, nullptr, 0);
        }
        glObjects = counter.created();
    }
    state.counters["allocs_per_frame"] = double(lumora_bench::allocationCount() - allocationsBefore) / kCounted;
    state.counters["new_per_frame"] = double(lumora_bench::newCount() - newsBefore) / kCounted;
    state.counters["framebuffers_created_per_frame"] = double(pool.createdCount() - createdBefore) / kCounted;
    state.counters["gl_objects_per_frame"] = double(glObjects) / kCounted;
    lumora_engine_set_tracked_faces(nullptr, 0);
    lumora_engine_destroy_handle(engine);

    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["over_one_pass"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["setting_ms"] = settingTime / double(state.iterations()) * 1e3;
    state.SetLabel(std::string(kSettingNames[setting]) + " " + std::to_string(w) + "x" + std::to_string(h) + ", " +
                   std::to_string(scene.count) + (scene.count == 1 ? " face" : " faces"));
}

BENCHMARK(BM_FrameCost)
    ->ArgNames({"setting", "w", "h", "faces"})
    ->Args({kEverything, 1280, 720, 1})
    ->Args({kEverything, 1920, 1080, 1})
    ->Args({kEverything, 1280, 720, 5})
    ->Args({kCosmetic, 1280, 720, 1})
    ->Args({kSuite, 1280, 720, 1})
    ->Args({kToneAlone, 1280, 720, 1})
    ->Args({kTable, 1280, 720, 1})
    ->Args({kReshape, 1280, 720, 1})
    ->Args({kItems, 1280, 720, 1})
    ->Args({kCosmetic, 1280, 720, 5})
    ->Args({kReshape, 1280, 720, 5})
    ->Args({kItems, 1280, 720, 5})
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
