// lumora-host: the sample host. Reads an image (or raw frames), hands the engine
// its tracked faces and effect parameters, runs N frames and writes the result.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "FacesFile.h"
#include "HostImage.h"
#include "HostOptions.h"
#include "ResourceLookup.h"
#include "lumora_engine.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "lumora-host: %s\n", message.c_str());
    return 1;
}

bool readInput(const HostOptions& options, HostFrame& frame, std::string& error) {
    HostFrame source;
    const bool raw = options.rawFormat >= 0 || options.rawWidth > 0;
    if (raw) {
        if (options.rawFormat < 0 || options.rawWidth == 0) {
            error = "a raw input needs both --size and --input-format";
            return false;
        }
        if (!loadRaw(options.input, static_cast<uint32_t>(options.rawFormat), options.rawWidth,
                     options.rawHeight, source, error))
            return false;
    } else if (!loadImage(options.input, source, error)) {
        return false;
    }
    return convertFrame(source, options.format, frame, error);
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        printHostUsage();
        return error.empty() ? 0 : fail(error);
    }
    if (options.resources.empty() && !findResourceDirectory(runningExecutable(), options.resources, error))
        return fail(error);
    HostFrame in;
    if (!readInput(options, in, error)) return fail(error);

    std::vector<uint8_t> faces;
    if (!options.faces.empty()) {
        const int count = loadTrackedFaces(options.faces, in.width, in.height, faces, error);
        if (count < 0) return fail(error);
        lumora_engine_set_tracked_faces(faces.data(), count);
    }

    const ImageInfo info{in.width, in.width, in.height, in.height, in.format, in.format};
    void* engine = nullptr;
    int result = lumora_engine_create_handle(&engine, &info, options.resources.c_str());
    if (result != LUMORA_OK) return fail("engine creation failed with result " + std::to_string(result));

    HostFrame out = in;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < options.frames && result == LUMORA_OK; ++i) {
        result = lumora_engine_run(engine, out.bytes.data(), in.bytes.data(), &info, options.params.data(),
                                   static_cast<int>(options.params.size()));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lumora_engine_destroy_handle(engine);
    lumora_engine_set_tracked_faces(nullptr, 0);
    if (result != LUMORA_OK) return fail("frame failed with result " + std::to_string(result));

    std::printf("lumora-host %s: %d frame(s) of %ux%u, %.1f frames per second\n", lumora_engine_get_version(),
                options.frames, in.width, in.height, seconds > 0 ? options.frames / seconds : 0.0);
    if (!options.output.empty()) {
        if (!saveFrame(options.output, out, error)) return fail(error);
        std::printf("wrote %s\n", options.output.c_str());
    }
    return 0;
}
