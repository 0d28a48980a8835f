// What each effect setting costs a whole frame through the C interface, B,G,R,A
// in and out: the bundled photo inside the frame with its landmarks moved with
// it (one face, or several copies side by side). Each round times a few steady
// frames of the copy-pass frame on the same engine (the identity colour table
// at full strength: upload, one full-frame pass, read-back and the
// conversions), then a few of the setting, so both see the same load; the few
// frames after each switch, which relink the chain, make first targets and
// run detection, are not timed. Counters: base_ms and frame_ms, the mean
// times of the two; ratio, the median over rounds of their ratio; steady
// frames of the setting counted for heap allocations (all, and those through
// operator new: the GL driver allocates with malloc on its own in every frame
// it executes, see filter_chain), frame buffers made by the pool and GL
// objects made in the process.
//
// Each effect alone at 1280x720 and 1920x1080 (at 0.7, two-sided sliders at
// 0.6) makes the README's table of frame costs. Targets: everything at once
// (suite, a colour table, every reshape slider, the three mesh items, all five
// cosmetic values) at most 2.5 at 1280x720 with one face, no more at
// 1920x1080, at most 3.5 with five faces; the cosmetic graph at most 1.4; the
// suite with tone alone at most 1.1; the suite and a table together, the
// table drawn in the suite's pass, less than the suite alone plus the table
// alone (its lookups, not a pass of its own);
// reshaping (every slider and the three mesh items) at most 1.3 with one
// face and at most 0.1 more for each further face; no GL object and no frame
// buffer made in a steady frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>


#include "lumora_engine.h"
#include "nuvik/beauty/src/EffectTable.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "support/AllocationCounter.h"
#include "support/BundledPhoto.h"
#include "support/QuietHostLog.h"
#include "tests/libs/bgfx/GlObjectCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSettleFrames = 4;
constexpr int kTimedFrames = 4;
constexpr int kCountedFrames = 8;

EffectParam effect(uint32_t code, float value, const char* name = "") {
    EffectParam p{};
    p.code = code;
    p.value = value;
    std::strncpy(p.name, name, sizeof p.name - 1);
    return p;
}

using Params = std::vector<EffectParam>;

struct Setting {
    std::string label;
    Params params;  // the values the setting turns on
};

Params suite() {
    return {effect(LUMORA_EFFECT_SMOOTH, 0.7f), effect(LUMORA_EFFECT_TONE, 0.5f), effect(LUMORA_EFFECT_SHARPEN, 0.3f)};
}
Params table() { return {effect(LUMORA_EFFECT_LUT, 0.8f, "FilterResource/lut/warm.png")}; }
Params cosmetic() {
    Params p;
    for (uint32_t type : {0, 1, 2, 4, 7}) p.push_back(effect(LUMORA_EFFECT_COSMETIC | type, 1.0f));
    return p;
}
Params sliders() {
    Params p;
    for (uint32_t id : {1, 2, 3, 4, 204, 205, 301, 302, 305, 401, 403}) {
        p.push_back(effect(LUMORA_EFFECT_RESHAPE | id, 0.5f));
    }
    return p;
}
Params items() {
    Params p;
    for (uint32_t item : {0, 1, 2}) p.push_back(effect(LUMORA_EFFECT_MESH_ITEM | item, 0.8f));
    return p;
}
Params joined(std::initializer_list<Params> parts) {
    Params p;
    for (const Params& part : parts) p.insert(p.end(), part.begin(), part.end());
    return p;
}
Params reshaping() { return joined({sliders(), items()}); }
Params everything() { return joined({suite(), table(), cosmetic(), sliders(), items()}); }

// The effects of the table one by one at a typical strength (the README's
// table, in its order), the representative look of scripts/run, then the
// groups the targets speak of.
const std::vector<Setting>& settings() {
    static const std::vector<Setting> all = [] {
        std::vector<Setting> s = {{"none", {}}, {"lut_warm", table()}};
        for (const nuvik::EffectEntry& entry : nuvik::kEffects) {
            if (entry.code == LUMORA_EFFECT_LUT) continue;
            s.push_back({entry.name, {effect(entry.code, entry.low < 0.0f ? 0.6f : 0.7f)}});
        }
        s.push_back({"run_look",
                     {effect(LUMORA_EFFECT_SMOOTH, 0.7f), effect(LUMORA_EFFECT_TONE, 0.4f),
                      effect(LUMORA_EFFECT_RESHAPE_SLIM, 0.4f), effect(LUMORA_EFFECT_RESHAPE_EYE_SIZE, 0.3f),
                      effect(LUMORA_EFFECT_COSMETIC_SKIN, 0.6f), effect(LUMORA_EFFECT_COSMETIC_EYES, 0.6f),
                      effect(LUMORA_EFFECT_COSMETIC_TEETH, 0.8f)}});
        s.push_back({"everything", everything()});
        s.push_back({"cosmetic", cosmetic()});
        s.push_back({"suite", suite()});
        s.push_back({"tone alone", {effect(LUMORA_EFFECT_TONE, 0.5f)}});
        s.push_back({"table", table()});
        s.push_back({"sliders", sliders()});
        s.push_back({"items", items()});
        s.push_back({"reshaping", reshaping()});
        s.push_back({"suite and table", joined({suite(), table()})});
        return s;
    }();
    return all;
}

int settingIndex(const std::string& label) {
    const auto& all = settings();
    return int(std::find_if(all.begin(), all.end(), [&](const Setting& s) { return s.label == label; }) - all.begin());
}

// The switch from one setting to another: the codes of `from` at 0 (the
// engine keeps a value until the host changes it), then those of `to`.
Params switchTo(const Params& from, const Params& to) {
    Params p = from;
    for (EffectParam& e : p) e.value = 0.0f;
    p.insert(p.end(), to.begin(), to.end());
    return p;
}

// A grey frame with count copies of the photo side by side (overlapping when
// they do not fit) and the host records of their faces in the detection
// image (the frame reduced four times, or less so that 180 rows remain).
struct Scene {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> faces;
    int count = 0;

    Scene(uint32_t w, uint32_t h, int copies) : pixels(size_t(w) * h * 4, 128) {
        BundledPhoto photo;
        if (!photo.load(LUMORA_RESOURCE_DIR)) {
            return;
        }
        const int side = photo.side;
        const float shorter = float(std::min(w, h));
        const float scale = shorter / 4.0f >= 180.0f ? 4.0f : shorter / 180.0f;
        const int step = copies > 1 ? std::min(side, int(w - side) / (copies - 1)) : 0;
        faces.assign(size_t(copies) * LUMORA_TRACKED_FACE_STRIDE, 0);
        for (int c = 0; c < copies; ++c) {
            const int x0 = c * step, y0 = int(h - side) / 2;
            photo.paste(pixels, w, h, x0, y0);
            uint8_t* record = faces.data() + size_t(c) * LUMORA_TRACKED_FACE_STRIDE;
            float xy[LUMORA_TRACKED_FACE_POINTS][2];
            float seen[LUMORA_TRACKED_FACE_POINTS];
            for (uint32_t i = 0; i < LUMORA_TRACKED_FACE_POINTS; ++i) {
                xy[i][0] = (photo.points[i][0] + float(x0)) / scale;
                xy[i][1] = (photo.points[i][1] + float(y0)) / scale;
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
    }
};

// The one timing helper: an engine over a scene, and the mean seconds of
// steady frames after a switch.
class Timing {
public:
    Timing(void* engine, const Scene& scene, const ImageInfo& info)
        : engine_(engine), scene_(scene), info_(info), out_(scene.pixels.size()) {}

    void frame(const Params& params) {
        lumora_engine_run(engine_, out_.data(), scene_.pixels.data(), &info_, params.data(), int(params.size()));
    }

    double steadyFrames(const Params& change) {
        frame(change);
        for (int i = 1; i < kSettleFrames; ++i) frame({});
        const auto t0 = Clock::now();
        for (int i = 0; i < kTimedFrames; ++i) frame({});
        return std::chrono::duration<double>(Clock::now() - t0).count() / kTimedFrames;
    }

private:
    void* engine_;
    const Scene& scene_;
    const ImageInfo& info_;
    std::vector<uint8_t> out_;
};

void BM_FrameCost(benchmark::State& state) {
    const Setting& setting = settings()[size_t(state.range(0))];
    const uint32_t w = uint32_t(state.range(1)), h = uint32_t(state.range(2));
    const Scene scene(w, h, int(state.range(3)));
    const ImageInfo info{w, w, h, h, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    void* engine = nullptr;
    lumora_engine_set_log_callback(lumora_bench::quietHostLog);
    if (scene.count == 0 || lumora_engine_create_handle(&engine, &info, LUMORA_RESOURCE_DIR) != LUMORA_OK) {
        state.SkipWithError("no bundled photo or no engine");
        return;
    }
    lumora_engine_set_tracked_faces(scene.faces.data(), scene.count);
    Timing timing(engine, scene, info);
    const Params base = {effect(LUMORA_EFFECT_LUT, 1.0f, "FilterResource/lut/identity.png")};
    const Params toBase = switchTo(setting.params, base), toSetting = switchTo(base, setting.params);
    timing.steadyFrames(base);

    std::vector<double> ratios;
    double baseTime = 0, settingTime = 0;
    for (auto _ : state) {
        const double reference = timing.steadyFrames(toBase);
        const double cost = timing.steadyFrames(toSetting);
        ratios.push_back(cost / reference);
        baseTime += reference;
        settingTime += cost;
        state.SetIterationTime(cost);
    }
    // Steady frames of the setting, counted.
    timing.steadyFrames(toSetting);
    fusion::FrameBufferPool& pool = fusion::FrameBufferPool::getInstance();
    const uint64_t allocationsBefore = lumora_bench::allocationCount(), createdBefore = pool.createdCount();
    const uint64_t newsBefore = lumora_bench::newCount();
    uint64_t glObjects = 0;
    {
        const layertest::GlObjectCounter counter;
        for (int i = 0; i < kCountedFrames; ++i) timing.frame({});
        glObjects = counter.created();
    }
    // All read before the first counter is stored: storing one allocates.
    const uint64_t allocations = lumora_bench::allocationCount() - allocationsBefore;
    const uint64_t news = lumora_bench::newCount() - newsBefore;
    const uint64_t framebuffers = pool.createdCount() - createdBefore;
    state.counters["allocs_per_frame"] = double(allocations) / kCountedFrames;
    state.counters["new_per_frame"] = double(news) / kCountedFrames;
    state.counters["framebuffers_created_per_frame"] = double(framebuffers) / kCountedFrames;
    state.counters["gl_objects_per_frame"] = double(glObjects) / kCountedFrames;
    lumora_engine_set_tracked_faces(nullptr, 0);
    lumora_engine_destroy_handle(engine);

    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["base_ms"] = baseTime / double(state.iterations()) * 1e3;
    state.counters["frame_ms"] = settingTime / double(state.iterations()) * 1e3;
    state.SetLabel(setting.label + " " + std::to_string(w) + "x" + std::to_string(h) + ", " +
                   std::to_string(scene.count) + (scene.count == 1 ? " face" : " faces"));
}

// Every single effect at both sizes with one face (through run_look), then
// the groups at 1280x720 with one face and the heavy ones again at
// 1920x1080 and with five faces.
void cases(benchmark::internal::Benchmark* b) {
    for (const auto& size : {std::pair<int, int>{1280, 720}, {1920, 1080}}) {
        for (int i = 0; i <= settingIndex("run_look"); ++i) b->Args({i, size.first, size.second, 1});
    }
    for (const char* group :
         {"everything", "cosmetic", "suite", "tone alone", "table", "sliders", "items", "reshaping", "suite and table"}) {
        b->Args({settingIndex(group), 1280, 720, 1});
    }
    b->Args({settingIndex("everything"), 1920, 1080, 1});
    for (const char* group : {"everything", "cosmetic", "sliders", "items", "reshaping"}) {
        b->Args({settingIndex(group), 1280, 720, 5});
    }
}

}  // namespace

BENCHMARK(BM_FrameCost)
    ->ArgNames({"setting", "w", "h", "faces"})
    ->Apply(cases)
    ->Iterations(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
