// What face data costs on the host's thread: building the two landmark sets of
// one face, preparing the images for recognition, and the recognition step
// per frame through the recognizer (prepare, detect, update the face list)
// with one and five tracked faces, read on every frame (detection interval 1)
// and, as before, on every second frame (interval 2). Counters: heap
// allocations per frame, all and through operator new (the recognizer's
// steady frames make none).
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

// A face-sized ring of host points, the index-th of a row across the 320x180
// detection image; the construction's cost does not depend on where the
// points lie.
detector::TrackedFaceRecord syntheticFace(int index = 0) {
    detector::TrackedFaceRecord face{};
    const float x = 40.0f + 60.0f * float(index), y = 90.0f;
    for (int i = 0; i < detector::host::COUNT; ++i) {
        face.points[i][0] = x + 25.0f * std::cos(0.3f * i);
        face.points[i][1] = y + 30.0f * std::sin(0.3f * i);
        face.visibilities[i] = 1.0f;
    }
    face.box[0] = int32_t(x) - 30;
    face.box[1] = int32_t(y) - 30;
    face.box[2] = face.box[3] = 60;
    face.faceId = index + 1;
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

// One frame of the recognition step at 720p: a detection frame (prepare,
// detect, update the face list) when the frame index is a multiple of the
// interval, nothing otherwise, as the scheduler does. Timed per frame.
void BM_RecognitionStep(benchmark::State& state) {
    const int interval = int(state.range(0)), count = int(state.range(1));
    lumora_engine_set_log_callback(lumora_bench::quietHostLog);
    std::vector<uint8_t> host(size_t(count) * LUMORA_TRACKED_FACE_STRIDE);
    for (int i = 0; i < count; ++i) {
        const detector::TrackedFaceRecord face = syntheticFace(i);
        uint8_t* record = host.data() + size_t(i) * LUMORA_TRACKED_FACE_STRIDE;
        std::memcpy(record + LUMORA_TRACKED_FACE_BOX_OFFSET, face.box, sizeof face.box);
        std::memcpy(record + LUMORA_TRACKED_FACE_POINTS_OFFSET, face.points, sizeof face.points);
        std::memcpy(record + LUMORA_TRACKED_FACE_VISIBILITY_OFFSET, face.visibilities, sizeof face.visibilities);
        std::memcpy(record + LUMORA_TRACKED_FACE_ID_OFFSET, &face.faceId, sizeof face.faceId);
    }
    detector::setTrackedFaces(host.data(), count);
    std::vector<uint8_t> frame(1280 * 720 * 4, 0x80);
    nuvik::CameraImageRecognizer recognizer;
    recognizer.init(nuvik::NuvikUserData{});
    uint32_t index = 0;
    const auto step = [&] {
        if (index++ % uint32_t(interval) != 0) {
            return;
        }
        auto processor = recognizer.getImagePrefixProcessor();
        processor->setImage(frame.data(), 1280, 720, nuimg::IMAGE_FORMAT_BGRA);
        processor->addScaleFormat(nuimg::RECOGNITION_FACE, nuimg::IMAGE_FORMAT_RGBA, true, 0.0f, 0);
        recognizer.detectTrackTotal();
        recognizer.WaitComplete();
    };
    // Past the first trims of the face histories, which fill the pools.
    for (int i = 0; i < 100 * interval; ++i) step();
    const uint64_t before = lumora_bench::allocationCount(), newsBefore = lumora_bench::newCount();
    for (auto _ : state) {
        step();
    }
    // Both read before the first counter is stored: storing one allocates.
    const double allocations = double(lumora_bench::allocationCount() - before);
    const double news = double(lumora_bench::newCount() - newsBefore);
    const double frames = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["allocs/frame"] = allocations / frames;
    state.counters["new/frame"] = news / frames;
    state.counters["faces_found"] = double(recognizer.faces().size());
    detector::setTrackedFaces(nullptr, 0);
    lumora_engine_set_log_callback(nullptr);
}
BENCHMARK(BM_RecognitionStep)
    ->ArgNames({"interval", "faces"})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({1, 5})
    ->Args({2, 5})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
