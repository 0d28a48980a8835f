#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FacesFile.h"

namespace {

std::string writeTemp(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    // The temporary stream closes at the end of the statement, so the text is fully written before
    // the loader opens the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// 94 points, all at (100, 100), as a JSON array.
std::string samePoints() {
    std::string points = "[";
    for (int i = 0; i < 94; ++i) points += std::string(i ? "," : "") + "[100, 100]";
    return points + "]";
}

// Nesting depth costs heap, not stack: two million brackets are a parse error
// (or a wrong shape), never a crash.
TEST(FacesFileTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const size_t depth = 2000000;
    struct Case { const char* what; std::string text; const char* error; };
    // Each row stops at a later stage: the first is broken syntax, the second parses but has an
    // array at the root, the third has a proper root whose first face is an array.
    const Case cases[] = {
        {"unclosed", std::string(depth, '['), "bad JSON"},
        {"balanced", std::string(depth, '[') + std::string(depth, ']'), "expected an object"},
        {"inside faces", "{\"faces\": " + std::string(depth, '[') + std::string(depth, ']') + "}", "face 0"},
    };
    for (const Case& c : cases) {
        const std::string path = writeTemp("deep-faces.json", c.text);
        std::vector<uint8_t> records;
        std::string error;
        EXPECT_EQ(loadTrackedFaces(path, 512, 512, records, error), -1) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // The checks above do not end the test on failure, so the file is removed either way.
        std::remove(path.c_str());
    }
}

// A box the 32-bit record cannot hold is refused, not converted with
// undefined results (found by the faces-file fuzz target).
TEST(FacesFileTest, BoxesBeyondTheIntegerRangeAreRefused) {
    const std::string points = samePoints();
    const struct {
        const char* box;
        int result;
    } cases[] = {{"[10, 20, 30, 40]", 1}, {"[1e10, 20, 30, 40]", -1}, {"[10, 20, 30, -1e10]", -1}};
    for (const auto& c : cases) {
        const std::string text = std::string("{\"faces\": [{\"id\": 1, \"box\": ") + c.box +
                                 ", \"points\": " + points + "}]}";
        const std::string path = writeTemp("box-faces.json", text);
        std::vector<uint8_t> records;
        std::string error;
        EXPECT_EQ(loadTrackedFaces(path, 512, 512, records, error), c.result) << c.box << ": " << error;
        if (c.result < 0) {
            EXPECT_NE(error.find("32-bit integer range"), std::string::npos) << error;
        }
        std::remove(path.c_str());
    }
}

// A file made for another image size is scaled to the frame, and the host is
// told by how much; a file of the frame's size (or without a size) is not.
TEST(FacesFileTest, AFileOfAnotherSizeIsScaledWithAWarning) {
    const std::string points = samePoints();
    const struct {
        const char* size;
        const char* warning;
    } cases[] = {{"", ""}, {"\"width\": 512, \"height\": 512, ", ""},
                 {"\"width\": 1024, \"height\": 256, ", "describes a 1024x256 image but the frame is 512x512"}};
    for (const auto& c : cases) {
        const std::string text = std::string("{") + c.size + "\"faces\": [{\"id\": 1, \"box\": [1, 2, 3, 4], " +
                                 "\"points\": " + points + "}]}";
        const std::string path = writeTemp("sized-faces.json", text);
        std::vector<uint8_t> records;
        std::string error, warning;
        EXPECT_EQ(loadTrackedFaces(path, 512, 512, records, error, &warning), 1) << error;
        if (c.warning[0]) {
            EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
            EXPECT_NE(warning.find("scaled by 0.5 across and 2 down"), std::string::npos) << warning;
        } else {
            EXPECT_TRUE(warning.empty()) << warning;
        }
        std::remove(path.c_str());
    }
}

}  // namespace
