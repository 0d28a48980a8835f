// A 1280x720 frame with every effect on and the bundled photo's face, alone
// and beside four absurd records (points at +-3.4e38, at +-1e7 with mixed
// signs, one point at 1e7, random bytes), in the same iteration: the absurd
// records are left out, so the frame costs what it costs with the real face
// alone. Target: ratio (absurd / alone) at most 1.1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "libs/json/src/JsonText.h"
#include "lumora_engine.h"
#include "support/QuietHostLog.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kWidth = 1280, kHeight = 720;

struct Record {
    // Starts zero-filled at exactly one stride, so a record nobody writes to is all zeros.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(LUMORA_TRACKED_FACE_STRIDE);
    void point(int i, float x, float y) { lumora_tracked_face_set_point(bytes.data(), uint32_t(i), x, y); }
};

// The photo's face (512x512 pixels) in the 320x180 detection image.
Record photoFace() {
    rapidjson::Document doc;
    Record face;
    // An unreadable file, or one without "faces", gives back the zero-filled record instead of
    // stopping the benchmark.
    if (!parseJsonFile(doc, std::string(LUMORA_RESOURCE_DIR) + "/samples/astronaut.faces.json") || !doc.IsObject() || !doc.HasMember("faces")) {
        return face;
    }
    const rapidjson::Value& f = doc["faces"][0];
    // One scale for both axes keeps the face's proportions: 512 * 0.3516 = 180, so the photo fills
    // the image's height and its left 180 of 320 columns. The box is cut to whole pixels, while
    // the points keep their fractions.
    const float s = 180.0f / 512.0f;
    lumora_tracked_face_set_box(face.bytes.data(), int32_t(f["box"][0].GetInt() * s), int32_t(f["box"][1].GetInt() * s),
                                int32_t(f["box"][2].GetInt() * s), int32_t(f["box"][3].GetInt() * s));
    for (int i = 0; i < int(LUMORA_TRACKED_FACE_POINTS); ++i) {
        face.point(i, f["points"][i][0].GetFloat() * s, f["points"][i][1].GetFloat() * s);
        lumora_tracked_face_set_visibility(face.bytes.data(), uint32_t(i), f["visibilities"][i].GetFloat());
    }
    lumora_tracked_face_set_id(face.bytes.data(), 1);
    return face;
}

// Packs the records back to back with no header or padding; frames() recovers their count by
// dividing the size by the stride.
std::vector<uint8_t> hostArray(const std::vector<Record>& faces) {
    std::vector<uint8_t> bytes;
    for (const Record& r : faces) bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
    return bytes;
}

std::vector<EffectParam> everyEffect() {
    std::vector<EffectParam> params;
    const auto add = [&](uint32_t code, float value, const char* name = "") {
        EffectParam p{};
        p.code = code;
        p.value = value;
        // p starts zeroed and the copy stops one byte short, so even a name that is too long stays
        // terminated.
        std::strncpy(p.name, name, sizeof p.name - 1);
        params.push_back(p);
    };
    add(LUMORA_EFFECT_BASE | 1, 0.7f);
    add(LUMORA_EFFECT_BASE, 0.6f, "FilterResource/lut/warm.png");
    for (uint32_t type : {0u, 1u, 2u, 4u, 7u}) add(LUMORA_EFFECT_COSMETIC | type, 1.0f);
    for (uint32_t id : {1u, 204u, 3u}) add(LUMORA_EFFECT_RESHAPE | id, 0.8f);
    for (uint32_t index : {0u, 1u, 2u}) add(LUMORA_EFFECT_MESH_ITEM | index, 0.8f);
    return params;
}

void BM_AbsurdFacesBesideARealOne(benchmark::State& state) {
    lumora_engine_set_log_callback(lumora_bench::quietHostLog);
    const ImageInfo info{kWidth, kWidth, kHeight, kHeight, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    std::vector<uint8_t> in(size_t(kWidth) * kHeight * 4), out(in.size());
    // The shifted term changes every 2048 bytes. Without it the pattern would repeat every 256
    // bytes and, as a row is 5120 bytes, every row would be the same.
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    void* engine = nullptr;
    if (lumora_engine_create_handle(&engine, &info, LUMORA_RESOURCE_DIR) != LUMORA_OK) {
        state.SkipWithError("engine creation failed");
        return;
    }
    const Record real = photoFace();
    // Starting from the real face leaves the first three records with a plausible box and
    // visibilities; just their points go wrong.
    std::vector<Record> absurd(4, real);
    for (int i = 0; i < int(LUMORA_TRACKED_FACE_POINTS); ++i) {
        // Still finite as floats, but the difference of two neighbouring points, 6.8e38, overflows
        // to infinity.
        absurd[0].point(i, i % 2 ? 3.4e38f : -3.4e38f, i % 2 ? -3.4e38f : 3.4e38f);
        // Parity picks the sign of x and divisibility by 3 that of y, so points 0 to 3 already
        // cover all four sign pairs.
        absurd[1].point(i, i % 2 ? 1e7f : -1e7f, i % 3 ? -1e7f : 1e7f);
    }
    absurd[2].point(57, 100.0f, 1e7f);
    // A fixed seed gives the same bytes in every run, which keeps results comparable.
    std::mt19937 random(28);
    for (uint8_t& b : absurd[3].bytes) b = uint8_t(random());
    // Must follow the random fill, which overwrites the whole record. Ids 2 to 5 stay distinct
    // from the real face's 1.
    for (int i = 0; i < 4; ++i) lumora_tracked_face_set_id(absurd[size_t(i)].bytes.data(), 2 + i);
    std::vector<Record> beside = {real};
    beside.insert(beside.end(), absurd.begin(), absurd.end());
    const std::vector<uint8_t> alone = hostArray({real}), crowded = hostArray(beside);
    const std::vector<EffectParam> params = everyEffect();

    // Two frames each (one detection frame and one without), steady first.
    const auto frames = [&](const std::vector<uint8_t>& faces) {
        // Handed over before the clock starts, so the time covers the engine runs alone.
        lumora_engine_set_tracked_faces(faces.data(), int(faces.size() / LUMORA_TRACKED_FACE_STRIDE));
        const auto t0 = Clock::now();
        for (int i = 0; i < 2; ++i) lumora_engine_run(engine, out.data(), in.data(), &info, params.data(), int(params.size()));
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    // One untimed round of each list keeps first-run costs out of the sums.
    frames(alone);
    frames(crowded);
    double aloneSeconds = 0, crowdedSeconds = 0;
    for (auto _ : state) {
        aloneSeconds += frames(alone);
        crowdedSeconds += frames(crowded);
        benchmark::DoNotOptimize(out.data());
    }
    lumora_engine_set_tracked_faces(nullptr, 0);
    lumora_engine_destroy_handle(engine);
    // Each call of frames() runs two frames, so 20 iterations give 40 per side.
    const double n = double(state.iterations()) * 2;
    state.counters["alone_ms"] = aloneSeconds / n * 1e3;
    state.counters["absurd_ms"] = crowdedSeconds / n * 1e3;
    state.counters["ratio"] = crowdedSeconds / aloneSeconds;
}
// Without manual timing, the reported time spans both sides, four frames per iteration; the
// counters tell them apart.
BENCHMARK(BM_AbsurdFacesBesideARealOne)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
