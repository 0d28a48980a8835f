// What face data costs on the host's thread per detection frame: building the
// two landmark sets of one face, preparing the images for recognition, and a
// whole detection frame through the recognizer (prepare, detect, update the
// face list) with one and with five tracked faces. Counters: heap allocations
// per frame, all and through operator new (the recognizer's steady frames
// make none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "lumora_engine.h"
#include "nuvik/base/src/image/ImagePool.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/TrackedFaceStore.h"
#include "nuvik/src/CameraImageRecognizer.h"
#include "nuvik/src/NuvikUserData.h"
#include "support/AllocationCounter.h"
#include "support/QuietHostLog.h"

namespace {

// A face-sized ring of host points; the construction's cost does not depend on
// where the points lie.
detector::TrackedFaceRecord syntheticFace() {
    detector::TrackedFaceRecord face{};
    for (int i = 0; i < detector::host::COUNT; ++i) {
        face.points[i][0] = 160.0f + 40.0f * std::cos(0.3f * i);
        face.points[i][1] = 90.0f + 50.0f * std::sin(0.3f * i);
        face.visibilities[i] = 1.0f;
    }
    face.box[2] = face.box[3] = 100;
    face.faceId = 1;
    return face;
}

void BM_BuildFaceShape(benchmark::State& state) {
    const detector::TrackedFaceRecord face = syntheticFace();
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector::buildFaceShape(face, 3, 3.0f));
    }
}
BENCHMARK(BM_BuildFaceShape);

// Detection (320x180) and, with the argument 1, segmentation (640x360 NV12) images of a 720p frame.
void BM_PrepareImages(benchmark::State& state) {
    std::vector<uint8_t> frame(1280 * 720 * 4, 0x80);
    nuimg::ImagePrefixProcessor processor;
    for (auto _ : state) {
        processor.setImage(frame.data(), 1280, 720, nuimg::IMAGE_FORMAT_BGRA);
        processor.addScaleFormat(nuimg::RECOGNITION_FACE, nuimg::IMAGE_FORMAT_RGBA, true, 0.0f, 0);
        if (state.range(0)) {
            processor.addScaleFormat(nuimg::RECOGNITION_SEGMENT, nuimg::IMAGE_FORMAT_NV12, true, 0.0f, 0);
        }
        benchmark::DoNotOptimize(processor.getImage(nuimg::RECOGNITION_FACE));
    }
}
BENCHMARK(BM_PrepareImages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DetectionFrame(benchmark::State& state) {
    lumora_engine_set_log_callback(lumora_bench::quietHostLog);
    const int faces = int(state.range(0));
    std::vector<uint8_t> host(size_t(faces) * LUMORA_TRACKED_FACE_STRIDE);
    for (int i = 0; i < faces; ++i) {
        detector::TrackedFaceRecord face = syntheticFace();
        face.faceId = i + 1;
        uint8_t* record = host.data() + size_t(i) * LUMORA_TRACKED_FACE_STRIDE;
        std::memcpy(record + LUMORA_TRACKED_FACE_BOX_OFFSET, face.box, sizeof face.box);
        std::memcpy(record + LUMORA_TRACKED_FACE_POINTS_OFFSET, face.points, sizeof face.points);
        std::memcpy(record + LUMORA_TRACKED_FACE_VISIBILITY_OFFSET, face.visibilities, sizeof face.visibilities);
        std::memcpy(record + LUMORA_TRACKED_FACE_ID_OFFSET, &face.faceId, sizeof face.faceId);
    }
    detector::setTrackedFaces(host.data(), faces);
    std::vector<uint8_t> frame(1280 * 720 * 4, 0x80);
    nuvik::CameraImageRecognizer recognizer;
    recognizer.init(nuvik::NuvikUserData{});
    const auto run = [&] {
        nuimg::ImagePrefixProcessor& processor = *recognizer.getImagePrefixProcessor();
        processor.setImage(frame.data(), 1280, 720, nuimg::IMAGE_FORMAT_BGRA);
        processor.addScaleFormat(nuimg::RECOGNITION_FACE, nuimg::IMAGE_FORMAT_RGBA, true, 0.0f, 0);
        recognizer.detectTrackTotal();
        recognizer.WaitComplete();
    };
    // Past the first trims of the face histories, which fill the pools.
    for (int i = 0; i < 100; ++i) run();
    const uint64_t before = lumora_bench::allocationCount(), newsBefore = lumora_bench::newCount();
    for (auto _ : state) {
        run();
    }
    // Both read before the first counter is stored: storing one allocates.
    const double allocations = double(lumora_bench::allocationCount() - before);
    const double news = double(lumora_bench::newCount() - newsBefore);
    const double frames = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["allocs/frame"] = allocations / frames;
    state.counters["new/frame"] = news / frames;
    detector::setTrackedFaces(nullptr, 0);
    lumora_engine_set_log_callback(nullptr);
}
BENCHMARK(BM_DetectionFrame)->ArgName("faces")->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
