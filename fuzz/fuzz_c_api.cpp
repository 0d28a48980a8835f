// The C interface's argument handling: one engine (64x64, the bundled
// resources) runs frames whose description, buffers, parameter records and
// tracked faces come from the input. Buffers are sized as the description
// says, the way a host's are; a description too large to back with memory
// is run with null buffers, which the interface must refuse.
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "lumora_engine.h"

namespace {

constexpr size_t kMaxFrameBytes = size_t(1) << 20;
constexpr int kMaxParams = 8;
constexpr int kMaxFaces = 2;

void quiet(const char*) {}

void* engine() {
    static void* handle = [] {
        lumora_engine_set_log_callback(quiet);
        const char* dir = std::getenv("LUMORA_RESOURCE_DIR");
        const ImageInfo info{64, 64, 64, 64, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
        void* created = nullptr;
        if (lumora_engine_create_handle(&created, &info, dir != nullptr ? dir : LUMORA_FUZZ_RESOURCE_DIR) !=
            LUMORA_OK) {
            std::abort();
        }
        return created;
    }();
    return handle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    void* handle = engine();
    lumora_fuzz::FuzzInput input(data, size);
    const auto info = input.take<ImageInfo>();
    const auto flags = input.take<uint8_t>();
    const auto count = input.take<int32_t>();
    const auto faceCount = input.take<uint8_t>() % (kMaxFaces + 1);

    const size_t inBytes = lumora_frame_byte_count(info.in_format, info.in_width, info.in_height);
    const size_t outBytes = lumora_frame_byte_count(info.out_format, info.out_width, info.out_height);
    const bool backed = inBytes <= kMaxFrameBytes && outBytes <= kMaxFrameBytes;
    std::vector<uint8_t> in(backed ? inBytes : 0, 0x80);
    std::vector<uint8_t> out(backed ? outBytes : 0);

    // Records the input holds, at most kMaxParams; the count may claim more
    // only when no records are passed (null parameters).
    std::vector<EffectParam> params(kMaxParams);
    int held = 0;
    while (held < kMaxParams && input.remaining() > 0 && held < count) {
        input.takeBytes(&params[held], sizeof(EffectParam));
        ++held;
    }
    const bool nullParams = flags & 1;
    const int passedCount = nullParams || count < 0 ? count : held;

    std::vector<uint8_t> faces(size_t(faceCount) * LUMORA_TRACKED_FACE_STRIDE);
    input.takeBytes(faces.data(), faces.size());
    lumora_engine_set_tracked_faces(faceCount > 0 ? faces.data() : nullptr, faceCount);

    lumora_engine_run((flags & 2) ? nullptr : handle, backed ? out.data() : nullptr, backed ? in.data() : nullptr,
                      (flags & 4) ? nullptr : &info, nullParams ? nullptr : params.data(), passedCount);
    lumora_engine_set_tracked_faces(nullptr, 0);
    return 0;
}
