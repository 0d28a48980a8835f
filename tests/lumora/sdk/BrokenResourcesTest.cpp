// Broken resources through the C interface, on EGL/llvmpipe: a copy of the
// resource directory with one file taken away or spoiled. No frame may come
// back destroyed, and the host hears of each failure once.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumora_engine.h"
#include "nuvik/beauty/src/FilterUtils.h"
#include "tests/support/HostFrames.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

// The unequal sides make a swapped width and height show up. A BGRA frame here is 64 * 32 * 4 =
// 8192 bytes.
constexpr uint32_t W = 64, H = 32;

using lumora_test::effect;

// The path is relative to the resource directory given to the engine, so a test spoils the table
// by spoiling the same name in its ResourceCopy.
const std::vector<EffectParam> kTable = {effect(0, 1.0f, "FilterResource/lut/warm.png")};
// The cases below pair these three parameters with the fs_simple_smooth_suite program and the
// baixi_lf skin-tone table.
const std::vector<EffectParam> kSmoothing = {effect(1, 0.7f), effect(2, 0.5f), effect(3, 0.3f)};
// The same three smoothing parameters with the table entry behind them, for the test in which the
// suite cannot run but the table can.
const std::vector<EffectParam> kSmoothingAndTable = {effect(1, 0.7f), effect(2, 0.5f), effect(3, 0.3f),
                                                     effect(0, 1.0f, "FilterResource/lut/warm.png")};
// The "dayan" mesh item at full strength (no faces: the member is linked and passes the frame on).
const std::vector<EffectParam> kMeshItem = {effect(LUMORA_EFFECT_MESH_ITEM | 2, 1.0f)};

// The repository's resources as a tree of links, in which single files can be
// replaced or removed.
class ResourceCopy {
public:
    // Builds real directories whose files are symbolic links to the repository's resources. GNU cp
    // makes such links in another directory only from absolute source paths, so resourceDir() has
    // to be absolute. A constructor cannot return a result, so failures end up in ok_ and callers
    // assert ok() before they use the copy.
    ResourceCopy() {
        char pattern[] = "/tmp/lumora-broken-XXXXXX";
        dir_ = mkdtemp(pattern) != nullptr ? pattern : "";
        const std::string copy = "cp -rs '" + lumora_test::resourceDir() + "/.' '" + dir_ + "'";
        // The order matters: with no temporary directory the && stops before the shell command
        // runs, as its target would then be an empty name.
        ok_ = !dir_.empty() && std::system(copy.c_str()) == 0;
    }
    // rm does not follow symbolic links, so this deletes the links and the replaced files but not
    // the repository's resources. The check on the empty name keeps the command from running when
    // no directory was made.
    ~ResourceCopy() {
        if (!dir_.empty()) {
            EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
        }
    }
    bool ok() const { return ok_; }
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Unlinks the link in the copy; the repository's file it points to stays.
    void remove(const std::string& name) const { std::remove(path(name).c_str()); }
    // Replaces the file by a solid red image of that size.
    void replaceByImage(const std::string& name, uint16_t width, uint16_t height) const {
        // The link has to go first: opening it for writing would follow it and overwrite the
        // repository's own image.
        remove(name);
        EXPECT_TRUE(beauty_test::writeImage(path(name), beauty_test::solidImage(width, height, 255, 0, 0)));
    }
    // Removes the file (bytes null), puts a directory in its place ("/") or
    // replaces it by bytes.
    void spoil(const std::string& name, const char* bytes) const {
        // This serves all three ways of spoiling. It is the whole job for null bytes, it frees the
        // name for mkdir, and it keeps the stream below from writing through the link into the
        // repository.
        remove(name);
        if (bytes != nullptr && std::string(bytes) == "/") {
            EXPECT_EQ(std::system(("mkdir '" + path(name) + "'").c_str()), 0);
        } else if (bytes != nullptr) {
            // The bytes are written as a C string, so content ends at the first NUL and cannot
            // contain one. An empty string writes nothing, but opening the stream still creates
            // the file, which gives the "empty" case as opposed to the "missing" one.
            std::ofstream(path(name), std::ios::binary) << bytes;
        }
    }

private:
    std::string dir_;
    bool ok_ = false;
};

// Holds one engine at a time. A test may call start and stop repeatedly, once for each resource
// copy, as long as stop comes before the next start.
class BrokenResourcesTest : public testing::Test {
protected:
    // False (test skipped) without a GL renderer.
    bool start(const std::string& dir) {
        // The field order is input width, output width, input height, output height, then the two
        // formats. The same info_ is passed to each later run.
        info_ = ImageInfo{W, W, H, H, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
        const int result = lumora_engine_create_handle(&handle_, &info_, dir.c_str());
        if (result == LUMORA_ERROR_NO_RENDERER) {
            return false;
        }
        // Results other than the missing renderer count as a test failure here, and the caller
        // still gets false. The check is an EXPECT because gtest's fatal assertions cannot be used
        // in a function that returns a value.
        EXPECT_EQ(result, LUMORA_OK);
        return result == LUMORA_OK;
    }
    // Can be called twice, which happens when a test stops its engine itself and TearDown follows:
    // the second call passes the null handle_, which the C interface accepts.
    void stop() {
        lumora_engine_destroy_handle(handle_);
        handle_ = nullptr;
        // This handle is shared beyond the single engine. Once the engine is gone it is set back
        // to invalid, so the next start in this process does not find a handle that belonged to
        // the destroyed one.
        nuvik::sharedDefaultTexture() = BGFX_INVALID_HANDLE;
    }
    void TearDown() override { stop(); }
    std::vector<uint8_t> run(const std::vector<uint8_t>& input, const std::vector<EffectParam>& params) {
        // Sized like the input, which fits because info_ gives both sides the same dimensions and
        // a 4-byte format.
        std::vector<uint8_t> out(input.size());
        EXPECT_EQ(lumora_engine_run(handle_, out.data(), input.data(), &info_, params.data(),
                                    static_cast<int>(params.size())),
                  LUMORA_OK);
        return out;
    }

    void* handle_ = nullptr;
    ImageInfo info_{};
};

// Overwrites the fourth byte of each pixel (offsets 3, 7, ... 8191) with 255. The comparisons
// below demand a difference of 0 in all channels, and opaque input keeps them independent of how
// translucent pixels would be treated.
std::vector<uint8_t> opaquePattern() {
    std::vector<uint8_t> pixels = fusion_test::patternPixels(W, H, 7);
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    return pixels;
}

// Each broken resource gives the host one "[ERROR]" line naming it and why,
// however many frames run. A pass whose program is missing or broken passes
// the frame through, as does the table pass without its table: the frame
// comes back as it went in, not white and not the clear colour.
TEST_F(BrokenResourcesTest, EachBrokenResourceIsReportedOnceAndDestroysNoFrame) {
    // The params member is a reference to one of the constant vectors above, so a row copies no
    // parameters.
    const struct {
        const char* what;
        const char* file;
        const char* bytes;  // null: the file is removed; "/": a directory in its place
        const std::vector<EffectParam>& params;
        // False for the two skin-tone table cases: the smoothing program is intact there, so the
        // frame may change and the log alone is checked.
        bool untouched;     // the frame comes back as it went in
        const char* line;
    } cases[] = {
        {"missing table fragment shader", "shaders/glsl/fs_simple_lut.bin", nullptr, kTable, true,
         "cannot load shader \"shaders/glsl/fs_simple_lut.bin\": missing"},
        {"missing table vertex shader", "shaders/glsl/vs_simple_lut.bin", nullptr, kTable, true,
         "cannot load shader \"shaders/glsl/vs_simple_lut.bin\": missing"},
        {"table vertex shader that is a directory", "shaders/glsl/vs_simple_lut.bin", "/", kTable, true,
         "cannot load shader \"shaders/glsl/vs_simple_lut.bin\": not a regular file"},
        {"table fragment shader that is no shader", "shaders/glsl/fs_simple_lut.bin", "garbage", kTable, true,
         "cannot load shader \"shaders/glsl/fs_simple_lut.bin\": not a shader that compiles"},
        {"missing suite fragment shader", "shaders/glsl/fs_simple_smooth_suite.bin", nullptr, kSmoothing, true,
         "cannot load shader \"shaders/glsl/fs_simple_smooth_suite.bin\": missing"},
        {"suite vertex shader that does not compile", "shaders/glsl/vs_simple_smooth_suite.bin", "LVS1garbage",
         kSmoothing, true, "cannot load shader \"shaders/glsl/vs_simple_smooth_suite.bin\": not a shader that compiles"},
        {"missing skin-tone table", "FilterResource/facecolor/baixi_lf.png", nullptr, kSmoothing, false,
         "cannot load file \"FilterResource/facecolor/baixi_lf.png\": missing"},
        {"empty skin-tone table", "FilterResource/facecolor/baixi_lf.png", "", kSmoothing, false,
         "cannot load file \"FilterResource/facecolor/baixi_lf.png\": empty"},
        {"host table that is not an image", "FilterResource/lut/warm.png", "not a picture", kTable, true,
         "cannot load texture \"FilterResource/lut/warm.png\": not an image"},
        {"missing host table", "FilterResource/lut/warm.png", nullptr, kTable, true,
         "cannot load file \"FilterResource/lut/warm.png\": missing"},
        {"missing mesh item document", "FilterResource/realtimefaceedit/dayan.rzq", nullptr, kMeshItem, true,
         "cannot load file \"FilterResource/realtimefaceedit/dayan.rzq\": missing"},
        {"mesh item document that is not JSON", "FilterResource/realtimefaceedit/dayan.rzq", "{", kMeshItem, true,
         "cannot load document \"FilterResource/realtimefaceedit/dayan.rzq\": not JSON"},
        {"missing reshape frame shader", "shaders/glsl/vs_face_adjust_total_pass2.bin", nullptr, kMeshItem, true,
         "cannot load shader \"shaders/glsl/vs_face_adjust_total_pass2.bin\": missing"},
        {"host table in an ENCR container whose head lies beyond the file", "FilterResource/lut/warm.png",
         "ENCR\x01\x01\x01\x01\x7F\x7F\x7F\x7F head", kTable, true,
         "cannot load texture \"FilterResource/lut/warm.png\": not a sound ENCR container"},
        {"host table shorter than 12 bytes", "FilterResource/lut/warm.png", "ENCR", kTable, true,
         "cannot load texture \"FilterResource/lut/warm.png\": too short for an image"},
    };
    const std::vector<uint8_t> input = opaquePattern();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so the damage of one case does not reach the next.
        ResourceCopy copy;
        ASSERT_TRUE(copy.ok());
        copy.spoil(c.file, c.bytes);
        // Capturing begins before the engine is created, so an error reported during creation is
        // counted as well.
        lumora_test::LogCapture log;
        LUMORA_SKIP_WITHOUT_OPENGL(!start(copy.dir()));
        // Several frames with the same broken file: an engine that reported the failure on each
        // run would log six lines instead of one.
        for (int frame = 0; frame < 6; ++frame) {
            const std::vector<uint8_t> out = run(input, c.params);
            if (c.untouched) {
                EXPECT_EQ(lumora_test::largestDifference(out, input), 0) << "frame " << frame;
            }
        }
        // Stopping before the counts brings anything logged during destruction into them, and
        // frees the process for the next case's engine.
        stop();
        // The captured lines are joined only to be printed when a count is wrong.
        std::string lines;
        for (const std::string& line : log.lines()) {
            lines += line;
        }
        // The first count rules out follow-up errors of any wording; the second checks that the
        // file and the reason are named.
        EXPECT_EQ(log.count("[ERROR]"), 1u) << lines;
        EXPECT_EQ(log.count(c.line), 1u) << lines;
    }
}

// Tables are 512x512 (8 x 8 tiles of 64 x 64): any other size is refused, and
// the pass behaves as if the table were missing.
TEST_F(BrokenResourcesTest, TablesOfAnotherSizeAreRefusedLikeMissingOnes) {
    const std::vector<uint8_t> input = opaquePattern();
    // Starts an engine on the copy, runs two frames and returns the second, so whatever a first
    // frame does differently stays out of the comparison. An empty vector means the engine did not
    // start.
    const auto runOn = [&](const ResourceCopy& copy, const std::vector<EffectParam>& params) {
        if (!start(copy.dir())) {
            return std::vector<uint8_t>();
        }
        run(input, params);
        std::vector<uint8_t> out = run(input, params);
        stop();
        return out;
    };
    const char* skinTable = "FilterResource/facecolor/baixi_lf.png";
    ResourceCopy withoutSkinTable;
    ASSERT_TRUE(withoutSkinTable.ok());
    withoutSkinTable.remove(skinTable);
    // The reference for the skin-tone case: smoothing with the file absent. A table of the wrong
    // size must give exactly this frame.
    const std::vector<uint8_t> smoothedWithoutTable = runOn(withoutSkinTable, kSmoothing);
    // An empty reference frame is the sign that runOn could not start an engine.
    LUMORA_SKIP_WITHOUT_OPENGL(smoothedWithoutTable.empty());
    // The sizes fail in different ways: 600x300 is too wide and too low, while 512x256 has the
    // right width and is caught only if the height is checked too. For the host table the expected
    // frame is the input, since its pass then hands the frame on.
    const struct {
        const char* file;
        uint16_t width, height;
        const std::vector<EffectParam>& params;
        const std::vector<uint8_t>& expected;
    } cases[] = {
        {"FilterResource/lut/warm.png", 100, 100, kTable, input},
        {"FilterResource/lut/warm.png", 1, 1, kTable, input},
        {"FilterResource/lut/warm.png", 600, 300, kTable, input},
        {"FilterResource/lut/warm.png", 512, 256, kTable, input},
        {skinTable, 100, 100, kSmoothing, smoothedWithoutTable},
    };
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(std::string(c.file) + " of " + size);
        ResourceCopy copy;
        ASSERT_TRUE(copy.ok());
        // The replacement is a valid image, so decoding succeeds and the size is the reason for
        // refusal. Its solid red would show in the frame if the table were used after all.
        copy.replaceByImage(c.file, c.width, c.height);
        // Created after the reference run above, whose own error for the missing table must not be
        // counted here.
        lumora_test::LogCapture log;
        EXPECT_EQ(lumora_test::largestDifference(runOn(copy, c.params), c.expected), 0);
        EXPECT_EQ(log.count("[ERROR]"), 1u);
        // For the 600x300 row the text looked for reads: wrong size 600x300, a colour table is
        // 512x512.
        EXPECT_EQ(log.count("cannot use colour table \"" + std::string(c.file) + "\": wrong size " + size +
                            ", a colour table is 512x512"),
                  1u);
    }
}

// A colour table behind a suite whose program is missing is still drawn, by
// the table's own pass: the frame is the table's alone.
TEST_F(BrokenResourcesTest, TableBehindASuiteWithoutProgramIsDrawnOnItsOwn) {
    const std::vector<uint8_t> input = opaquePattern();
    ResourceCopy whole;
    ASSERT_TRUE(whole.ok());
    LUMORA_SKIP_WITHOUT_OPENGL(!start(whole.dir()));
    run(input, kTable);
    // The second frame serves as the reference, taken from an undamaged copy with the table as the
    // sole effect.
    const std::vector<uint8_t> tableAlone = run(input, kTable);
    stop();
    ResourceCopy copy;
    ASSERT_TRUE(copy.ok());
    copy.spoil("shaders/glsl/fs_simple_smooth_suite.bin", nullptr);
    // Starts after the reference engine has stopped, so it holds the messages of the damaged copy
    // alone.
    lumora_test::LogCapture log;
    // An assertion rather than a skip: the first engine has already shown that a renderer exists,
    // so a failure here is a real one.
    ASSERT_TRUE(start(copy.dir()));
    for (int frame = 0; frame < 3; ++frame) {
        // The comparison covers the first frame too, so the table's own pass has to take over at
        // once, not after a frame has been lost.
        EXPECT_EQ(lumora_test::largestDifference(run(input, kSmoothingAndTable), tableAlone), 0) << "frame " << frame;
    }
    // The one error is for the suite's program; the table must add none.
    EXPECT_EQ(log.count("[ERROR]"), 1u);
}

// A mask whose size is not its template's, and a face document that parses
// but is not one: each is heard once, and switches its pass off.
TEST_F(BrokenResourcesTest, MasksOfAnotherSizeAndFaceDocumentsOfAnotherShapeAreHeard) {
    // The code that effect() sets is replaced, so its first argument has no influence. For the eye
    // mask row the parameter carries LUMORA_EFFECT_COSMETIC | 2 at strength 1.
    const auto cosmetic = [](uint32_t type) {
        EffectParam p = effect(0, 1.0f);
        p.code = LUMORA_EFFECT_COSMETIC | type;
        return std::vector<EffectParam>{p};
    };
    // The wrong sizes are chosen to defeat weaker checks: 200x267 keeps the proportions of
    // 400x534, 534x400 keeps its pixel count, and 400x534 for the lips mask is right for the other
    // two templates. Both documents are valid JSON: one is an array, the other has "facePoints" as
    // an object, so they get past the parser and fail on their shape.
    const struct {
        const char* file;
        uint16_t width, height;  // 0: the bytes instead
        const char* bytes;
        uint32_t type;
        const char* line;
    } cases[] = {
        {"FilterResource/faceoff/eyemask.jpg", 200, 267, nullptr, 2,
         "cannot use mask \"FilterResource/faceoff/eyemask.jpg\": 200 x 267 pixels, not the template's 400 x 534"},
        {"FilterResource/faceoff/wrinklemask.jpg", 534, 400, nullptr, 1,
         "cannot use mask \"FilterResource/faceoff/wrinklemask.jpg\": 534 x 400 pixels, not the template's 400 x 534"},
        {"FilterResource/faceoff/video_wuguanliti/lips_mask.png", 400, 534, nullptr, 7,
         "cannot use mask \"FilterResource/faceoff/video_wuguanliti/lips_mask.png\": 400 x 534 pixels, not the "
         "template's 800 x 1067"},
        {"FilterResource/faceoff/eyeLighten.json", 0, 0, "[[[[[[[[]]]]]]]]", 0,
         "cannot use face document \"FilterResource/faceoff/eyeLighten.json\": not a JSON object"},
        {"FilterResource/faceoff/eyeLighten.json", 0, 0, "{\"facePoints\": {}}", 1,
         "cannot use face document \"FilterResource/faceoff/eyeLighten.json\": no \"facePoints\" array"},
    };
    const std::vector<uint8_t> input = opaquePattern();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ResourceCopy copy;
        ASSERT_TRUE(copy.ok());
        // A width of 0 marks a document row, whose bytes are written instead of an image.
        if (c.width != 0) {
            copy.replaceByImage(c.file, c.width, c.height);
        } else {
            copy.spoil(c.file, c.bytes);
        }
        lumora_test::LogCapture log;
        if (!start(copy.dir())) {
            // Returns from the whole test, not just from this case.
            GTEST_SKIP() << "no OpenGL renderer";
        }
        for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(lumora_test::largestDifference(run(input, cosmetic(c.type)), input), 0);
        stop();
        EXPECT_EQ(log.count("[ERROR]"), 1u);
        EXPECT_EQ(log.count(c.line), 1u);
    }
}

// Needs neither the fixture nor a renderer: the two bad directories are refused, and the empty
// name gives an engine that just converts.
TEST(BrokenResourceDirectoryTest, CreationRefusesADirectoryThatIsNotOne) {
    const struct {
        const char* what;
        const char* dir;
        int expected;
    } cases[] = {
        {"missing directory", "/nonexistent/lumora-resources", LUMORA_ERROR_INVALID_ARGUMENT},
        {"a regular file", "/etc/passwd", LUMORA_ERROR_INVALID_ARGUMENT},
        {"empty name: convert only", "", LUMORA_OK},
    };
    const ImageInfo info{W, W, H, H, LUMORA_FORMAT_BGRA, LUMORA_FORMAT_BGRA};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lumora_test::LogCapture log;
        // An arbitrary non-null value that is never dereferenced. It shows whether a refused
        // creation wrote to the caller's variable.
        void* handle = reinterpret_cast<void*>(0x1234);
        EXPECT_EQ(lumora_engine_create_handle(&handle, &info, c.dir), c.expected);
        if (c.expected == LUMORA_OK) {
            EXPECT_EQ(log.count("[ERROR]"), 0u);
            // An engine that was created has to be destroyed here, because the fixture's TearDown
            // does not apply to this test and a second engine could not be created beside it.
            lumora_engine_destroy_handle(handle);
            continue;
        }
        EXPECT_EQ(handle, reinterpret_cast<void*>(0x1234)) << "the handle variable is left alone";
        // Fatal on purpose: the message two lines down indexes lines()[0], which must exist.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("[ERROR]"), 1u);
        // The single line also has to contain the directory that was refused.
        EXPECT_EQ(log.count(c.dir), 1u) << log.lines()[0];
    }
}

}  // namespace
