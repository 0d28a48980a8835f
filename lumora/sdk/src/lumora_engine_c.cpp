// The exported C interface. Every call is checked here, at the boundary: the
// engine behind it trusts sizes, formats and pointers.

#include "lumora/sdk/src/CpuInfo.h"
#include "lumora/sdk/src/EngineHandle.h"
#include "lumora/sdk/src/EngineLogger.h"
#include "lumora/sdk/src/EntryGuard.h"
#include "lumora/sdk/src/GpuContextScope.h"
#include "lumora/sdk/src/ProcessingSwitch.h"
#include "lumora_engine.h"
#include "nuvik/detector/src/TrackedFaceStore.h"

#include <sys/stat.h>

#define LUMORA_LOG_SOURCE "lumora/sdk/src/lumora_engine_c"

extern "C" {
// Graphics drivers on machines with two GPUs look for exported symbols of exactly these names,
// where 1 asks for the faster GPU. Renaming them or dropping the C linkage would lose that
// request.
LUMORA_API uint32_t NvOptimusEnablement = 1;
LUMORA_API uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace {

// One engine at a time: the framework's window and rendering library are process-wide.
int gLiveEngines = 0;

// The log texts spell this limit out as 16384, so they must change together with the constant. At
// the limit a four-byte image takes 2^30 bytes, which still fits 32 bits.
bool validSide(uint32_t side) { return side != 0 && side <= LUMORA_MAX_FRAME_SIDE; }

bool validFormat(uint32_t format) { return format <= LUMORA_FORMAT_BGRA; }

// Empty means "convert only"; anything else must name an existing directory,
// or every resource would fail to load and every effect would be lost.
bool usableResourceDir(const char* dir) {
    struct stat status {};
    // The tests run in this order so that stat sees neither a null nor an empty path. stat follows
    // symbolic links, so a link to a directory is accepted.
    return !dir || !*dir || (stat(dir, &status) == 0 && S_ISDIR(status.st_mode));
}

// NV12 halves both sides; libyuv would touch one row past an odd-sized buffer.
bool evenIfNv12(uint32_t format, uint32_t width, uint32_t height) {
    return format != LUMORA_FORMAT_NV12 || (width % 2 == 0 && height % 2 == 0);
}

// Why a frame cannot be run, or null when it can.
const char* frameProblem(const void* out, const void* in, const ImageInfo* info, const EffectParam* params,
                         int count) {
    // Must stay first, as the later checks read through info.
    if (!info || !in || !out) return "null info, input or output";
    if (!validSide(info->in_width) || !validSide(info->in_height)) return "frame side of 0 or above 16384";
    // Equal sizes also put the output sides within the limit just checked for the input.
    if (info->out_width != info->in_width || info->out_height != info->in_height)
        return "output size differs from the input size";
    if (!validFormat(info->in_format) || !validFormat(info->out_format)) return "format outside 0-4";
    if (!evenIfNv12(info->in_format, info->in_width, info->in_height) ||
        !evenIfNv12(info->out_format, info->out_width, info->out_height))
        return "NV12 frame with an odd width or height";
    // lumora_engine_run casts the count to size_t, where -1 would become a huge record count. Null
    // parameters with a count of 0 pass: a frame without effects.
    if (count < 0) return "negative parameter count";
    if (!params && count > 0) return "null parameters with a positive count";
    return nullptr;
}

// The line of a call that overlapped another; it did nothing.
void logBusy(const char* function) {
    // Runs without the busy flag, relying on the logger's own mutex. When the overlapping call
    // comes from inside the log callback, the logger drops this line and the host sees just the
    // result code, if the call returns one.
    LUMORA_LOG_ERROR(__LINE__, function, "busy: another call into the engine is in progress, this call did nothing\n");
}

// The line of a call whose thread could not take the GPU context; it did nothing.
void logNoContext(const char* function) {
    LUMORA_LOG_ERROR(__LINE__, function,
                     "busy: the engine's GPU context cannot be made current on this thread, this call did nothing\n");
}

// Shared by destruction and failed creation. The caller must hold the busy flag, which protects
// the plain counter, and the GPU context, which is still current while the engine is deleted.
void destroyHandle(lumora::EngineHandle* handle) {
    delete handle;
    --gLiveEngines;
}

}  // namespace

extern "C" {

// The early error returns leave *handle unwritten. Once the GPU context is held, *handle is set in
// every case, to the new engine or to null on failure.
LUMORA_API int lumora_engine_create_handle(void** handle, const ImageInfo* info, const char* resource_dir) {
    const lumora::EntryGuard entry;
    if (!entry.entered()) {
        logBusy("lumora_engine_create_handle");
        return LUMORA_ERROR_BUSY;
    }
    if (!CpuInfo::hasAvx2()) {
        lumora::disableBeauty();
    }
    // Comes before the argument checks, so with processing off even a call with bad arguments gets
    // LUMORA_ERROR_PROCESSING_OFF.
    if (!lumora::beautyEnabled()) {
        LUMORA_LOG_ERROR(81, "lumora_engine_create_handle", "AVX2 instructions set check filed, disable beauty!\n");
        return LUMORA_ERROR_PROCESSING_OFF;
    }
    if (!handle || !info || !validSide(info->in_width) || !validSide(info->in_height)) {
        LUMORA_LOG_ERROR(__LINE__, "lumora_engine_create_handle",
                         "invalid argument: null handle or info, or a frame side of 0 or above 16384\n");
        return LUMORA_ERROR_INVALID_ARGUMENT;
    }
    if (!usableResourceDir(resource_dir)) {
        LUMORA_LOG_ERROR(__LINE__, "lumora_engine_create_handle",
                         "invalid argument: the resource directory \"%s\" is not an existing directory\n",
                         resource_dir);
        return LUMORA_ERROR_INVALID_ARGUMENT;
    }
    // Declared after the entry guard and so destroyed before it: the context is released while the
    // flag is still taken, and the next call finds it free.
    const lumora::GpuContextScope gpu;
    if (!gpu.current()) {
        logNoContext("lumora_engine_create_handle");
        return LUMORA_ERROR_BUSY;
    }
    int result = LUMORA_OK;
    lumora::EngineHandle* created = nullptr;
    // A second creation fails without disturbing the engine that is already running.
    if (gLiveEngines > 0) {
        result = LUMORA_ERROR_INIT_FAILED;  // another engine holds the process-wide window
    } else {
        // A std::string cannot be built from a null pointer, so null becomes the empty directory,
        // which means convert only.
        const lumora::EngineCreateInfo createInfo{*info, resource_dir ? resource_dir : ""};
        created = new lumora::EngineHandle();
        // Counted before init, because destroyHandle lowers the count on the failure path too.
        ++gLiveEngines;
        result = created->createAndInit(createInfo);
    }
    if (result != LUMORA_OK) {
        LUMORA_LOG_ERROR(103, "lumora_engine_create_handle", "Fail in initializing lumora engine, error code: %d\n",
                         result);
        if (created) {
            destroyHandle(created);
        }
        created = nullptr;
    }
    *handle = created;
    return result;
}

LUMORA_API void lumora_engine_destroy_handle(void* handle) {
    const lumora::EntryGuard entry;
    if (!entry.entered()) {
        logBusy("lumora_engine_destroy_handle");
        return;
    }
    if (handle) {
        const lumora::GpuContextScope gpu;
        if (!gpu.current()) {
            logNoContext("lumora_engine_destroy_handle");
            // The engine stays alive and counted, so the host can call again with the same handle;
            // until that succeeds, creation is refused.
            return;
        }
        destroyHandle(static_cast<lumora::EngineHandle*>(handle));
    }
}

LUMORA_API int lumora_engine_run(void* handle, void* out, const void* in, const ImageInfo* info,
                                 const EffectParam* params, int count) {
    const lumora::EntryGuard entry;
    if (!entry.entered()) {
        logBusy("lumora_engine_run");
        return LUMORA_ERROR_BUSY;
    }
    // Tested before the handle, since a creation that found processing off gave the host none.
    // Frames still reach the output, although the result is an error code.
    if (!lumora::beautyEnabled()) {
        if (!info || !in || !out) {
            LUMORA_LOG_ERROR(__LINE__, "lumora_engine_run", "invalid argument: null info, input or output\n");
            return LUMORA_ERROR_INVALID_ARGUMENT;
        }
        lumora::copyPassThrough(out, in, *info);
        return LUMORA_ERROR_PROCESSING_OFF;
    }
    if (!handle) {
        return LUMORA_ERROR_NO_HANDLE;
    }
    if (const char* problem = frameProblem(out, in, info, params, count)) {
        LUMORA_LOG_ERROR(__LINE__, "lumora_engine_run", "invalid argument: %s\n", problem);
        return LUMORA_ERROR_INVALID_ARGUMENT;
    }
    const lumora::GpuContextScope gpu;
    if (!gpu.current()) {
        logNoContext("lumora_engine_run");
        return LUMORA_ERROR_BUSY;
    }
    return static_cast<lumora::EngineHandle*>(handle)->run(out, in, *info, params, static_cast<size_t>(count));
}

LUMORA_API void lumora_engine_set_log_callback(void (*callback)(const char* line)) {
    // Null is ignored here, so the host cannot return to console output this way, though the
    // logger itself would accept null.
    if (!callback) {
        return;
    }
    EngineLogger::instance().setLogCallback(callback);
    // Written after the callback is installed, so the new callback receives this line first if the
    // level admits it.
    LUMORA_LOG_INFO(69, "lumora_engine_set_log_callback", "Set log callback hook\n");
}

// Takes neither a handle nor the GPU context. A call that overlaps another is refused without a
// result code, and its faces are not stored.
LUMORA_API void lumora_engine_set_tracked_faces(const void* faces, int count) {
    const lumora::EntryGuard entry;
    if (!entry.entered()) {
        logBusy("lumora_engine_set_tracked_faces");
        return;
    }
    detector::setTrackedFaces(faces, count);
}

LUMORA_API const char* lumora_engine_get_version(void) {
    static const char kVersion[] = LUMORA_VERSION_TEXT;
    // Points to static storage: the host must not free it, and it stays valid while the library is
    // loaded.
    return kVersion;
}

}  // extern "C"
