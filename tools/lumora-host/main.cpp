// lumora-host: the sample host. Reads an image (or raw frames), hands the engine
// its tracked faces and effect parameters, runs N frames and writes the result.
// Every failure ends the program with exit code 1 and one message; nothing is
// thrown out of main.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "FacesFile.h"
#include "HostImage.h"
#include "HostLog.h"
#include "HostOptions.h"
#include "ParamWarnings.h"
#include "ResourceLookup.h"
#include "lumora_engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the exit code, so callers can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "lumora-host: %s\n", message.c_str());
    return 1;
}

bool readInput(const HostOptions& options, HostFrame& frame, std::string& error) {
    HostFrame source;
    // Either raw option alone selects the raw path, so giving just one of the two ends in the
    // message below instead of an attempt to decode the file as an image.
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
    // Whatever was read, the frame leaves here in the engine's format, which runHost uses for both
    // input and output.
    return convertFrame(source, options.format, frame, error);
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first frame carries the start-up work (programs, tables, pools), so the
// rate is taken over the frames after it.
void printTiming(const HostFrame& frame, int frames, double firstMs, double restMs) {
    std::printf("lumora-host %s: %d frame(s) of %ux%u, first frame %.1f ms", lumora_engine_get_version(), frames,
                frame.width, frame.height, firstMs);
    if (frames > 1) {
        // With 11 frames and restMs at 200, this prints 10 * 1000 / 200 = 50.0 frames per second.
        // A rest of zero prints 0.0 instead of dividing by it.
        std::printf(", %.1f frames per second over the %d after it\n", restMs > 0 ? (frames - 1) * 1e3 / restMs : 0.0,
                    frames - 1);
    } else {
        std::printf(" (run more frames for a rate)\n");
    }
}

// A named resource that did not load is an error of the command line: the
// resource directory or a name is wrong. Each with the file looked for.
std::string describeFailures(const std::string& resources) {
    std::string text;
    for (const std::string& failure : resourceFailures()) {
        // For cannot load "a.png" the quotes are at 12 and 18, which gives the name a.png. Without
        // quotes, open is npos and open + 1 wraps to 0, so close is npos as well and the name
        // stays empty.
        const size_t open = failure.find('"'), close = failure.find('"', open + 1);
        const std::string name = close == std::string::npos ? "" : failure.substr(open + 1, close - open - 1);
        text += (text.empty() ? "" : "\n") + failure;
        if (!name.empty()) text += " (looked for " + resourcePathTried(resources, name) + ")";
    }
    return text;
}

// The steps depend on each other: options, resource directory, input, faces, engine, frames, and
// files last. The first failure returns, so no output is written unless every frame ran and every
// named resource loaded.
int runHost(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        printHostUsage();
        return error.empty() ? 0 : fail(error);
    }
    if (options.resources.empty() && !findResourceDirectory(runningExecutable(), options.resources, error))
        return fail(error);
    // Warnings go to standard error and do not stop the run.
    for (const std::string& warning : paramWarnings(options.params, !options.faces.empty())) {
        std::fprintf(stderr, "lumora-host: warning: %s\n", warning.c_str());
    }
    HostFrame in;
    if (!readInput(options, in, error)) return fail(error);

    std::vector<uint8_t> faces;
    if (!options.faces.empty()) {
        std::string warning;
        // Needs the input's size, so the image is read first. A negative count is a failure, while
        // a warning still lets the run go on.
        const int count = loadTrackedFaces(options.faces, in.width, in.height, faces, error, &warning);
        if (count < 0) return fail(error);
        if (!warning.empty()) std::fprintf(stderr, "lumora-host: warning: %s\n", warning.c_str());
        lumora_engine_set_tracked_faces(faces.data(), count);
    }

    // Installed before the engine is created, so that resource failures logged during creation are
    // kept too.
    installHostLog();
    const ImageInfo info{in.width, in.width, in.height, in.height, in.format, in.format};
    void* engine = nullptr;
    int result = lumora_engine_create_handle(&engine, &info, options.resources.c_str());
    if (result != LUMORA_OK) return fail("engine creation failed with result " + std::to_string(result));

    // Copying the input gives the output its size, format and a buffer of equal length. Each run
    // reads the unchanged input, so out ends up with the last frame's result, not with effects
    // piled up over the frames.
    HostFrame out = in;
    double firstMs = 0;
    const auto start = Clock::now();
    // Stops at the first failing frame; its result is kept and reported after the engine is
    // destroyed.
    for (int i = 0; i < options.frames && result == LUMORA_OK; ++i) {
        result = lumora_engine_run(engine, out.bytes.data(), in.bytes.data(), &info, options.params.data(),
                                   static_cast<int>(options.params.size()));
        // The clock starts just before the loop, so this is the first frame alone, and restMs is
        // the total less this.
        if (i == 0) firstMs = millisecondsSince(start);
    }
    const double restMs = millisecondsSince(start) - firstMs;
    lumora_engine_destroy_handle(engine);
    lumora_engine_set_tracked_faces(nullptr, 0);
    if (result != LUMORA_OK) return fail("frame failed with result " + std::to_string(result));
    // Checked after the frames, so failures logged while they ran count as well as those from
    // creation.
    if (const std::string missing = describeFailures(options.resources); !missing.empty()) return fail(missing);

    printTiming(in, options.frames, firstMs, restMs);
    if (!options.output.empty()) {
        if (!saveFrame(options.output, out, error)) return fail(error);
        std::printf("wrote %s\n", options.output.c_str());
    }
    if (!options.beforeAfter.empty()) {
        HostFrame both;
        // The input was converted to the engine's format before the run, so both halves have the
        // same size and format.
        if (!sideBySide(in, out, both, error) || !saveFrame(options.beforeAfter, both, error)) return fail(error);
        std::printf("wrote %s (before | after)\n", options.beforeAfter.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return runHost(argc, argv);
    } catch (const std::exception& e) {
        // A thrown object that is no std::exception has no text to show, hence the fixed message
        // in the handler below.
        return fail(e.what());
    } catch (...) {
        return fail("unexpected error");
    }
}
