// What each effect costs a whole frame through the C interface, at 1280x720
// and 1920x1080, B,G,R,A in and out, with the bundled photo's face scaled into
// the frame: the README's table of frame costs. Each benchmark first times the
// copy-pass frame on the same engine (the identity colour table at full
// strength: upload, one full-frame pass, read-back and the conversions), then
// the frame with the effect alone, in turns of a few frames each (the first
// frame after a switch, which relinks the chain, is not timed); base_ms is the
// former, ratio the effect's frame over it, so both see the same load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "FacesFile.h"
#include "lumora_engine.h"
#include "nuvik/beauty/src/EffectTable.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmFrames = 5;
constexpr int kTurnFrames = 3;

EffectParam effect(uint32_t code, float value, const char* name = "") {
    EffectParam p{};
    p.code = code;
    p.value = value;
    std::strncpy(p.name, name, sizeof p.name - 1);
    return p;
}

struct Look {
    const char* label;
    std::vector<EffectParam> params;
};

// The effects of the table one by one at a typical strength, and the
// representative look of scripts/run.
std::vector<Look> looks() {
    std::vector<Look> all = {{"none", {}}, {"lut_warm", {effect(LUMORA_EFFECT_LUT, 0.8f, "FilterResource/lut/warm.png")}}};
    for (const nuvik::EffectEntry& entry : nuvik::kEffects) {
        if (entry.code == LUMORA_EFFECT_LUT) continue;
        all.push_back({entry.name, {effect(entry.code, entry.low < 0.0f ? 0.6f : 0.7f)}});
    }
    all.push_back({"run_look",
                   {effect(LUMORA_EFFECT_SMOOTH, 0.7f), effect(LUMORA_EFFECT_TONE, 0.4f),
                    effect(LUMORA_EFFECT_RESHAPE_SLIM, 0.4f), effect(LUMORA_EFFECT_RESHAPE_EYE_SIZE, 0.3f),
                    effect(LUMORA_EFFECT_COSMETIC_SKIN, 0.6f), effect(LUMORA_EFFECT_COSMETIC_EYES, 0.6f),
                    effect(LUMORA_EFFECT_COSMETIC_TEETH, 0.8f)}});
    return all;
}

double runFrames(void* engine, const ImageInfo& info, const std::vector<uint8_t>& in, std::vector<uint8_t>& out,
                 const std::vector<EffectParam>& params, int frames) {
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        lumora_engine_run(engine, out.data(), in.data(), &info, params.data(), static_cast<int>(params.size()));
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

// Sends every code of params with 0: the effects off again.
std::vector<EffectParam> switchedOff(const std::vector<EffectParam>& params) {
    std::vector<EffectParam> off = params;
    for (EffectParam& p : off) p.value = 0.0f;
    return off;
}

void BM_EffectCost(benchmark::State& state) {
    const Look look = looks()[static_cast<size_t>(state.range(0))];
    const uint32_t w = static_cast<uint32_t>(state.range(1)), h = static_cast<uint32_t>(state.range(2));
    state.SetLabel(look.label);
    const ImageInfo info{w, w, h, h, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    std::vector<uint8_t> in(size_t(w) * h * 4), out(in.size());
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(110 + (i % 4) * 30 + (i >> 12) % 40);

    std::vector<uint8_t> faces;
    std::string error;
    const int count = loadTrackedFaces(LUMORA_RESOURCE_DIR "/samples/astronaut.faces.json", w, h, faces, error);
    void* engine = nullptr;
    if (count < 1 || lumora_engine_create_handle(&engine, &info, LUMORA_RESOURCE_DIR) != LUMORA_OK) {
        state.SkipWithError(count < 1 ? error.c_str() : "engine creation failed");
        return;
    }
    lumora_engine_set_tracked_faces(faces.data(), count);

    const std::vector<EffectParam> base = {effect(LUMORA_EFFECT_LUT, 1.0f, "FilterResource/lut/identity.png")};
    std::vector<EffectParam> toBase = switchedOff(look.params), toLook = switchedOff(base);
    toBase.insert(toBase.end(), base.begin(), base.end());
    toLook.insert(toLook.end(), look.params.begin(), look.params.end());
    runFrames(engine, info, in, out, base, kWarmFrames);
    runFrames(engine, info, in, out, toLook, kWarmFrames);

    double ms = 0, baseMs = 0;
    for (auto _ : state) {
        runFrames(engine, info, in, out, toBase, 1);
        baseMs += runFrames(engine, info, in, out, {}, kTurnFrames);
        runFrames(engine, info, in, out, toLook, 1);
        ms += runFrames(engine, info, in, out, {}, kTurnFrames);
    }
    baseMs /= static_cast<double>(state.iterations());
    lumora_engine_destroy_handle(engine);
    lumora_engine_set_tracked_faces(nullptr, 0);
    const double frameMs = ms / static_cast<double>(state.iterations());
    state.counters["frame_ms"] = frameMs;
    state.counters["base_ms"] = baseMs;
    state.counters["ratio"] = frameMs / baseMs;
}

void sizesAndLooks(benchmark::internal::Benchmark* b) {
    const int count = static_cast<int>(looks().size());
    for (const auto& size : {std::pair<int, int>{1280, 720}, {1920, 1080}}) {
        for (int i = 0; i < count; ++i) b->Args({i, size.first, size.second});
    }
}

}  // namespace

BENCHMARK(BM_EffectCost)->Apply(sizesAndLooks)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK_MAIN();
