// Any thread may call the engine, one call at a time: frames made across three
// threads equal those of one, and a call that overlaps another does nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <bgfx/bgfx.h>

#include "lumora_engine.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/detector/src/TrackedFaceStore.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr uint32_t W = 64, H = 32;

// Joins before returning, so the work runs on another thread but never beside the caller's own
// code. That also lets the work refer to the caller's locals.
void onThread(const std::function<void()>& work) {
    std::thread thread(work);
    thread.join();
}

class ThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources_ = lumora_test::resourceDir();
        params_.resize(2);
        params_[0].code = LUMORA_EFFECT_BASE;
        params_[0].value = 0.7f;
        std::strcpy(params_[0].name, "FilterResource/lut/warm.png");
        params_[1].code = LUMORA_EFFECT_BASE | 1;
        params_[1].value = 0.8f;
        for (size_t i = 0; i < in_.size(); ++i) {
            in_[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i * 37 + i / 256) & 0xFF);
        }
    }

    int create() { return lumora_engine_create_handle(&handle_, &info_, resources_.c_str()); }
    std::vector<uint8_t> run(int* result = nullptr) {
        std::vector<uint8_t> out(in_.size());
        const int r = lumora_engine_run(handle_, out.data(), in_.data(), &info_, params_.data(), int(params_.size()));
        if (result) *result = r;
        // ASSERT cannot be used in a function that returns a value, so a failed run is recorded
        // and the test goes on.
        EXPECT_EQ(r, LUMORA_OK);
        return out;
    }

    const ImageInfo info_{W, W, H, H, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    std::string resources_;
    std::vector<EffectParam> params_;
    std::vector<uint8_t> in_ = std::vector<uint8_t>(W * H * 4);
    void* handle_ = nullptr;
};

TEST_F(ThreadsTest, CreateRunAndDestroyOnThreeThreadsGiveTheFramesOfOne) {
    int created = create();
    LUMORA_SKIP_WITHOUT_OPENGL(created == LUMORA_ERROR_NO_RENDERER);
    ASSERT_EQ(created, LUMORA_OK);
    std::vector<std::vector<uint8_t>> expected;
    for (int i = 0; i < 3; ++i) expected.push_back(run());
    lumora_engine_destroy_handle(handle_);
    ASSERT_NE(expected[0], in_) << "the effects change the frame";

    std::vector<std::vector<uint8_t>> frames;
    onThread([&] { created = create(); });
    ASSERT_EQ(created, LUMORA_OK);
    onThread([&] { frames.push_back(run()); });
    frames.push_back(run());  // back on this thread
    onThread([&] { frames.push_back(run()); });
    onThread([&] { lumora_engine_destroy_handle(handle_); });
    EXPECT_EQ(frames, expected);

    // A later engine starts on yet another thread and works here.
    onThread([&] { created = create(); });
    ASSERT_EQ(created, LUMORA_OK);
    EXPECT_EQ(run(), expected[0]);
    lumora_engine_destroy_handle(handle_);
}

// A thread that holds the engine's GL context (here the test's own, through
// the layer) makes every call that reaches the GPU do nothing, with one
// "busy" line each, instead of running without a context.
TEST_F(ThreadsTest, ACallWithoutTheContextDoesNothing) {
    int created = create();
    LUMORA_SKIP_WITHOUT_OPENGL(created == LUMORA_ERROR_NO_RENDERER);
    ASSERT_EQ(created, LUMORA_OK);
    const std::vector<uint8_t> expected = run();
    std::promise<void> taken, done;
    bool held = false;
    std::thread holder([&] {
        held = bgfx::makeCurrent();
        taken.set_value();
        done.get_future().wait();
        bgfx::releaseCurrent();
    });
    taken.get_future().wait();
    if (held) {
        lumora_test::LogCapture log;
        std::vector<uint8_t> out(in_.size(), 0x5A);
        EXPECT_EQ(lumora_engine_run(handle_, out.data(), in_.data(), &info_, params_.data(), int(params_.size())),
                  LUMORA_ERROR_BUSY);
        EXPECT_EQ(out, std::vector<uint8_t>(in_.size(), 0x5A)) << "out untouched";
        lumora_engine_destroy_handle(handle_);
        size_t busyErrors = 0;
        for (const std::string& line : log.lines()) {
            busyErrors += line.rfind("[ERROR]", 0) == 0 && line.find("busy") != std::string::npos;
        }
        EXPECT_EQ(busyErrors, 2u);
    }
    done.set_value();
    holder.join();
    EXPECT_TRUE(held);
    EXPECT_EQ(run(), expected) << "the engine survived the refused destroy";
    lumora_engine_destroy_handle(handle_);
}

// From inside a framework log line of a call in progress, a second thread
// calls in as an unserialised host would; every such call does nothing.
TEST_F(ThreadsTest, AnOverlappingCallDoesNothing) {
    const uint8_t faces[LUMORA_TRACKED_FACE_STRIDE] = {};
    lumora_engine_set_tracked_faces(faces, 1);
    void* other = reinterpret_cast<void*>(0x1234);
    std::vector<uint8_t> otherOut(in_.size(), 0x5A);
    const std::vector<std::pair<const char*, std::function<int()>>> overlapping = {
        {"run", [&] { return lumora_engine_run(handle_, otherOut.data(), in_.data(), &info_, nullptr, 0); }},
        {"create", [&] { return lumora_engine_create_handle(&other, &info_, resources_.c_str()); }},
        {"destroy", [&] { lumora_engine_destroy_handle(handle_); return LUMORA_ERROR_BUSY; }},
        {"tracked faces", [&] { lumora_engine_set_tracked_faces(nullptr, 0); return LUMORA_ERROR_BUSY; }},
    };
    // Runs `call` and, from its first framework line, every overlapping call.
    auto overlap = [&](const char* phase, const std::function<void()>& call) {
        std::vector<int> results;
        Logger::getDefault().setSink([&](int32_t, const char*, int32_t, const char*, uint64_t, const char*) {
            if (!results.empty()) return;
            for (const auto& entry : overlapping) {
                onThread([&] { results.push_back(entry.second()); });
            }
        });
        lumora_test::LogCapture log;
        call();
        Logger::getDefault().setSink(nullptr);
        ASSERT_EQ(results.size(), overlapping.size()) << phase << ": no framework line to overlap with";
        for (size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i], LUMORA_ERROR_BUSY) << phase << ": " << overlapping[i].first;
        }
        size_t busyErrors = 0;
        for (const std::string& line : log.lines()) {
            busyErrors += line.rfind("[ERROR]", 0) == 0 && line.find("busy") != std::string::npos;
        }
        EXPECT_EQ(busyErrors, overlapping.size()) << phase << ": one error line per overlapping call";
        EXPECT_EQ(other, reinterpret_cast<void*>(0x1234)) << phase;
        EXPECT_EQ(otherOut, std::vector<uint8_t>(in_.size(), 0x5A)) << phase;
        EXPECT_EQ(detector::trackedFaceCount(), 1) << phase << ": the faces stay";
    };

    int created = 0;
    overlap("creation", [&] { created = create(); });
    LUMORA_SKIP_WITHOUT_OPENGL(created == LUMORA_ERROR_NO_RENDERER);
    ASSERT_EQ(created, LUMORA_OK);
    const std::vector<uint8_t> expected = run();
    // A table that cannot be opened logs inside the frame.
    std::vector<EffectParam> missing = params_;
    std::strcpy(missing[0].name, "FilterResource/lut/missing.png");
    std::swap(missing, params_);
    overlap("frame", [&] { run(); });
    std::swap(missing, params_);
    EXPECT_EQ(run(), expected) << "the engine survived the overlapping destroy";
    overlap("destruction", [&] { lumora_engine_destroy_handle(handle_); });
    lumora_engine_set_tracked_faces(nullptr, 0);
}

}  // namespace
