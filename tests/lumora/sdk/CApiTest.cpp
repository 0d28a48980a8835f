/*
 * Exercises the C interface with engines that have no resource directory, so it checks argument
 * handling, return codes, logging and plain copying without a renderer. Most tests capture the log
 * first, then create a handle, and compare both the returned code and the number of log lines.
 * Because one engine can live at a time in the process, handles are released by a scope object or
 * before the next creation. The tests also cover the process-wide tracked-face store and the
 * switch that turns processing off, which is exercised in a child process because it cannot be
 * undone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "lumora/sdk/src/ProcessingSwitch.h"
#include "lumora_engine.h"
#include "nuvik/detector/src/TrackedFaceStore.h"
#include "tests/support/EngineFixture.h"

namespace {

// Both sides are even, as NV12 requires, so the odd-size cases can be made by subtracting 1.
constexpr uint32_t W = 8, H = 4;

ImageInfo frame(uint32_t inFormat = LUMORA_FORMAT_BGRA, uint32_t outFormat = LUMORA_FORMAT_BGRA) {
    return ImageInfo{W, W, H, H, inFormat, outFormat};
}

// A handle that only converts: no resource directory, so no GPU object is made.
class ConvertingHandle {
public:
    // A failed creation is recorded without stopping the test, and handle then keeps the value the
    // call left in it.
    ConvertingHandle() {
        const ImageInfo info = frame();
        EXPECT_EQ(lumora_engine_create_handle(&handle, &info, ""), LUMORA_OK);
    }
    // Ends the engine with the scope, so the next test can create its own.
    ~ConvertingHandle() { lumora_engine_destroy_handle(handle); }
    void* handle = nullptr;
};

TEST(CApiTest, CreationResults) {
    lumora_test::LogCapture log;
    const ImageInfo good = frame();
    ImageInfo zeroSide = good;
    zeroSide.in_width = 0;
    ImageInfo hugeSide = good;
    hugeSide.in_height = LUMORA_MAX_FRAME_SIDE + 1;
    // A recognisable non-null value, never dereferenced, that tells an untouched handle variable
    // from one set to null or to an engine.
    void* const sentinel = reinterpret_cast<void*>(0x1234);

    struct Case {
        const char* what;
        bool passHandle;
        const ImageInfo* info;
        const char* dir;
        int expected;
    };
    const Case cases[] = {
        {"null handle", false, &good, "", LUMORA_ERROR_INVALID_ARGUMENT},
        {"null info", true, nullptr, "", LUMORA_ERROR_INVALID_ARGUMENT},
        {"zero side", true, &zeroSide, "", LUMORA_ERROR_INVALID_ARGUMENT},
        {"side above the limit", true, &hugeSide, "", LUMORA_ERROR_INVALID_ARGUMENT},
        {"empty directory", true, &good, "", LUMORA_OK},
        {"null directory", true, &good, nullptr, LUMORA_OK},
    };
    for (const Case& c : cases) {
        void* handle = sentinel;
        const int result = lumora_engine_create_handle(c.passHandle ? &handle : nullptr, c.info, c.dir);
        EXPECT_EQ(result, c.expected) << c.what;
        if (result == LUMORA_OK) {
            EXPECT_NE(handle, nullptr) << c.what;
            EXPECT_NE(handle, sentinel) << c.what;
            // Must happen inside the loop: the next successful row could not create its engine
            // while this one lives.
            lumora_engine_destroy_handle(handle);
        } else {
            EXPECT_EQ(handle, sentinel) << c.what << ": the handle variable is left alone";
        }
    }
    // One error line for each refused row: null handle, null info, zero side and side above the
    // limit. The two accepted rows add none.
    EXPECT_EQ(log.count("[ERROR]"), 4u);
    // Destroying a null handle is allowed and must simply return.
    lumora_engine_destroy_handle(nullptr);
}

TEST(CApiTest, OnlyOneEngineLivesAtATime) {
    lumora_test::LogCapture log;
    ConvertingHandle first;
    const ImageInfo info = frame();
    void* second = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(lumora_engine_create_handle(&second, &info, ""), LUMORA_ERROR_INIT_FAILED);
    // Unlike a refused argument, which leaves the variable alone, a failed initialisation sets it
    // to null.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(log.count("Fail in initializing lumora engine, error code: -101"), 1u);
}

TEST(CApiTest, RunResultsAndArgumentChecks) {
    lumora_test::LogCapture log;
    ConvertingHandle engine;
    std::vector<uint8_t> in(W * H * 4, 0x11);
    // Filled with a value different from the input's, so any write by a refused call is visible.
    std::vector<uint8_t> out(W * H * 4, 0xEE);
    EffectParam param{};
    param.code = LUMORA_EFFECT_BASE | 1;
    param.value = 0.5f;

    // Starts from a valid frame and changes just what the lambda touches, so each bad description
    // differs from the good one by a single fault.
    auto with = [](std::function<void(ImageInfo&)> change) {
        ImageInfo info = frame();
        change(info);
        return info;
    };
    const ImageInfo good = frame();
    const ImageInfo smallerOut = with([](ImageInfo& i) { i.out_width = W / 2; });
    const ImageInfo largerOut = with([](ImageInfo& i) { i.out_height = H * 2; });
    const ImageInfo badIn = with([](ImageInfo& i) { i.in_format = 5; });
    const ImageInfo badOut = with([](ImageInfo& i) { i.out_format = 9; });
    // Both widths become 7, so input and output still agree and the odd side is what gets refused.
    // The output variant below does the same with a height of 3.
    const ImageInfo oddNv12 = with([](ImageInfo& i) {
        i.in_format = LUMORA_FORMAT_NV12;
        i.in_width = i.out_width = W - 1;
    });
    const ImageInfo oddNv12Out = with([](ImageInfo& i) {
        i.out_format = LUMORA_FORMAT_NV12;
        i.in_height = i.out_height = H - 1;
    });

    struct Case {
        const char* what;
        void* handle;
        bool passIn, passOut;
        const ImageInfo* info;
        const EffectParam* params;
        int count;
        int expected;
    };
    const Case cases[] = {
        {"null handle", nullptr, true, true, &good, nullptr, 0, LUMORA_ERROR_NO_HANDLE},
        {"null info", engine.handle, true, true, nullptr, nullptr, 0, LUMORA_ERROR_INVALID_ARGUMENT},
        {"null input", engine.handle, false, true, &good, nullptr, 0, LUMORA_ERROR_INVALID_ARGUMENT},
        {"null output", engine.handle, true, false, &good, nullptr, 0, LUMORA_ERROR_INVALID_ARGUMENT},
        {"smaller output", engine.handle, true, true, &smallerOut, nullptr, 0, LUMORA_ERROR_INVALID_ARGUMENT},
        {"larger output", engine.handle, true, true, &largerOut, nullptr, 0, LUMORA_ERROR_INVALID_ARGUMENT},
        {"unknown input format", engine.handle, true, true, &badIn, nullptr, 0, LUMORA_ERROR_INVALID_ARGUMENT},
        {"unknown output format", engine.handle, true, true, &badOut, nullptr, 0, LUMORA_ERROR_INVALID_ARGUMENT},
        {"odd NV12 input", engine.handle, true, true, &oddNv12, nullptr, 0, LUMORA_ERROR_INVALID_ARGUMENT},
        {"odd NV12 output", engine.handle, true, true, &oddNv12Out, nullptr, 0, LUMORA_ERROR_INVALID_ARGUMENT},
        {"negative count", engine.handle, true, true, &good, &param, -1, LUMORA_ERROR_INVALID_ARGUMENT},
        {"null params", engine.handle, true, true, &good, nullptr, 1, LUMORA_ERROR_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        const int result = lumora_engine_run(c.handle, c.passOut ? out.data() : nullptr,
                                             c.passIn ? in.data() : nullptr, c.info, c.params, c.count);
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(out, std::vector<uint8_t>(W * H * 4, 0xEE)) << c.what << ": output must stay untouched";
    }
    // The null handle row returns its own code without this message, so 12 rows give 11 lines.
    EXPECT_EQ(log.count("invalid argument"), std::size(cases) - 1);

    // Null parameters are fine when the count is 0; the "null params" row above fails because its
    // count is 1.
    EXPECT_EQ(lumora_engine_run(engine.handle, out.data(), in.data(), &good, nullptr, 0), LUMORA_OK);
    EXPECT_EQ(out, in);
    // An effect parameter is accepted by a handle that only converts.
    EXPECT_EQ(lumora_engine_run(engine.handle, out.data(), in.data(), &good, &param, 1), LUMORA_OK);
}

TEST(CApiTest, UnterminatedNameIsSkippedAndReportedOncePerRunOfCalls) {
    lumora_test::LogCapture log;
    ConvertingHandle engine;
    std::vector<uint8_t> in(W * H * 4, 0x22), out(W * H * 4);
    EffectParam params[2]{};
    // Fills the whole array, leaving no room for a terminating NUL. Both records are bad, yet a
    // call that carries both adds at most one line.
    std::memset(params[0].name, 'x', sizeof params[0].name);
    params[1].code = LUMORA_EFFECT_COSMETIC | 2;
    std::memset(params[1].name, 'y', sizeof params[1].name);
    const ImageInfo info = frame();
    // One line while consecutive calls carry such a record, again after a call without.
    const struct {
        // The expected number is cumulative. Calls 1 to 3 share one line, the call with no records
        // ends that run, and call 5 logs the second line, which also covers call 6.
        int count;
        size_t lines;
    } calls[] = {{2, 1}, {2, 1}, {1, 1}, {0, 1}, {1, 2}, {2, 2}};
    for (const auto& c : calls) {
        EXPECT_EQ(lumora_engine_run(engine.handle, out.data(), in.data(), &info, params, c.count), LUMORA_OK);
        EXPECT_EQ(log.count("has no NUL in its name"), c.lines);
        EXPECT_EQ(out, in);
    }
}

TEST(CApiTest, VersionCallbackAndTrackedFaces) {
    const char* version = lumora_engine_get_version();
    EXPECT_STREQ(version, "v3.0.5");
    // Compares addresses, not text: repeated calls return the same string, so a host may keep the
    // pointer.
    EXPECT_EQ(lumora_engine_get_version(), version);

    lumora_test::LogCapture log;
    EXPECT_EQ(log.count("Set log callback hook"), 0u);
    lumora_engine_set_log_callback(nullptr);  // keeps the capturing callback
    const ImageInfo info = frame();
    // A deliberately refused creation, used to produce an error line and so prove that the
    // capturing callback is still installed.
    EXPECT_EQ(lumora_engine_create_handle(nullptr, &info, ""), LUMORA_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(log.count("[ERROR]"), 1u);

    // Static because the store keeps this address rather than a copy, as the pointer comparison
    // below shows; the records must outlive their use.
    static uint8_t records[2 * LUMORA_TRACKED_FACE_STRIDE];
    struct Case { const void* faces; int count; int32_t storedCount; };
    // A null pointer or a count of 0 or less leaves an empty store with a null pointer. The last
    // row is such a case, so the test leaves no faces behind for others.
    const Case cases[] = {{records, 2, 2}, {records, 0, 0}, {records, 1, 1}, {nullptr, 5, 0}, {records, -3, 0}};
    for (const Case& c : cases) {
        lumora_engine_set_tracked_faces(c.faces, c.count);
        EXPECT_EQ(detector::trackedFaceCount(), c.storedCount);
        EXPECT_EQ(detector::trackedFaceRecords(), c.storedCount ? records : nullptr);
    }
}

TEST(CApiTest, CopyPassThroughNeverPassesEitherBuffer) {
    // The expected bytes are the smaller of the two frame sizes, and 0 if either format is
    // unknown. BGR to BGRA at 2x2 is min(12, 16) = 12; BGRA to NV12 at 4x4 is min(64, 24) = 24;
    // NV12 at 3x3 is 27 / 2 rounded down, 13.
    struct Case { uint32_t inFormat, w, h, outFormat, ow, oh; size_t bytes; };
    const Case cases[] = {
        {LUMORA_FORMAT_NV12, 3, 3, LUMORA_FORMAT_NV12, 3, 3, 13},
        {7, 3, 3, LUMORA_FORMAT_BGRA, 3, 3, 0},
        {LUMORA_FORMAT_BGR, 2, 2, LUMORA_FORMAT_BGRA, 2, 2, 12},
        {LUMORA_FORMAT_BGRA, 4, 4, LUMORA_FORMAT_NV12, 4, 4, 24},  // bounded by the output
        {LUMORA_FORMAT_RGBA, 4, 4, LUMORA_FORMAT_BGRA, 2, 2, 16},
        {LUMORA_FORMAT_BGRA, 2, 2, 9, 2, 2, 0},
    };
    for (const Case& c : cases) {
        // Both buffers are larger than the biggest frame in the table (64 bytes), so a copy that
        // goes too far raises the count instead of leaving the memory.
        std::vector<uint8_t> in(256, 0xAB), out(256, 0);
        lumora::copyPassThrough(out.data(), in.data(), ImageInfo{c.w, c.ow, c.h, c.oh, c.inFormat, c.outFormat});
        const size_t copied = std::count(out.begin(), out.end(), 0xAB);
        EXPECT_EQ(copied, c.bytes) << c.inFormat << "->" << c.outFormat;
    }
    std::vector<uint8_t> same(64, 0x5C);
    // Input and output may be the same buffer; its contents must survive.
    lumora::copyPassThrough(same.data(), same.data(), ImageInfo{4, 4, 4, 4, 4, 4});
    EXPECT_EQ(same, std::vector<uint8_t>(64, 0x5C));
}

// Switching processing off lasts for the process, so it runs in a child process.
bool runsCopyThroughWhileProcessingIsOff() {
    // The engine is created before processing goes off, so the second call below tests a valid
    // handle.
    ConvertingHandle engine;
    lumora::disableBeauty();
    std::vector<uint8_t> in(W * H * 4, 0x33), out(W * H * 4, 0);
    const ImageInfo info = frame(LUMORA_FORMAT_BGRA, LUMORA_FORMAT_RGBA);
    // With processing off, a null handle gives LUMORA_ERROR_PROCESSING_OFF instead of
    // LUMORA_ERROR_NO_HANDLE, and the frame is still copied.
    const bool nullHandleCopies =
        lumora_engine_run(nullptr, out.data(), in.data(), &info, nullptr, 0) == LUMORA_ERROR_PROCESSING_OFF &&
        out == in;
    // Cleared so that the second check cannot pass on the bytes the first call copied.
    std::fill(out.begin(), out.end(), 0);
    const bool handleCopies =
        lumora_engine_run(engine.handle, out.data(), in.data(), &info, nullptr, 0) == LUMORA_ERROR_PROCESSING_OFF &&
        out == in;
    return nullHandleCopies && handleCopies;
}

TEST(CApiDeathTest, ProcessingOffCopiesThrough) {
    // In this style the child starts the test program afresh and runs this test alone, rather than
    // continuing from a fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 if both calls copied the frame and returned the
    // expected code, otherwise 1. The parent's own processing stays on.
    EXPECT_EXIT(std::exit(runsCopyThroughWhileProcessingIsOff() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
