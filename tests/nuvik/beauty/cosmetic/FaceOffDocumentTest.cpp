// Face-off documents from a temporary resource root: what a document must
// hold to be used, and how an oversized, odd or broken point list is read.
#include "nuvik/beauty/src/cosmetic/FaceOffDocument.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/FailureCapture.h"
#include "tests/support/TemporaryResourceRoot.h"

namespace nuvik {
namespace {

// gtest constructs the fixture anew for each test, so root_ starts over too and a test sees only
// the documents it wrote itself. A document is written and read back by the same path, relative to
// that root.
class FaceOffDocumentTest : public testing::Test {
protected:
    void write(const std::string& name, const std::string& text) { root_.write(name, text); }
    lumora_test::TemporaryResourceRoot root_;
};

// Commas go only between the numbers, so the text fits straight into JSON brackets: numbers(3)
// gives 1,2,3 and a count of 0 gives an empty text.
std::string numbers(int count, int first = 1) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + std::to_string(first + i);
    }
    return text;
}

TEST_F(FaceOffDocumentTest, ReadsWhatHoldsAPointArrayOfNumbers) {
    const struct {
        const char* what;
        std::string text;
        bool ok;
        // A number without a partner fills nothing: five numbers give the pairs (1, 2) and (3, 4),
        // and the 5 is dropped.
        int pairsRead;  // points 0.. filled from 1, 2, 3, ...
        const char* heard;  // why, in the failure log's one line
    } cases[] = {
        {"only points, as doubles", "{\"facePoints\": [1.0, 2.0, 3.0, 4.0]}", true, 2, nullptr},
        {"integers and values", "{\"blendMode\": 3, \"grayScale\": 0.5, \"facePoints\": [1, 2]}", true, 1, nullptr},
        {"an empty array", "{\"facePoints\": []}", true, 0, nullptr},
        {"no points", "{\"blendAlpha\": 0.7, \"blendMode\": 2}", false, 0, "no \"facePoints\" array"},
        {"points not an array", "{\"facePoints\": 5}", false, 0, "no \"facePoints\" array"},
        {"an odd count", "{\"facePoints\": [" + numbers(5) + "]}", true, 2, nullptr},
        {"more than 180 numbers", "{\"facePoints\": [" + numbers(200) + "]}", true, 90, nullptr},
        {"a string among them", "{\"facePoints\": [1, 2, \"3\", 4]}", false, 0, "is not a number"},
        {"a nested array", "{\"facePoints\": [1, 2, [3], 4]}", false, 0, "is not a number"},
        {"not an object", "[1, 2]", false, 0, "not a JSON object"},
        {"200000 levels deep", std::string(200000, '[') + std::string(200000, ']'), false, 0, "not a JSON object"},
        {"not JSON", "{\"facePoints\": [1, 2", false, 0, "not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("doc.json", c.text);
        FaceOffParams params;
        // No document here contains -7, so a point the reader left alone can be told from one it
        // wrote, even from one set to 0.
        for (auto& point : params.facePoints) {
            point[0] = point[1] = -7.0f;
        }
        lumora_test::FailureCapture failures;
        EXPECT_EQ(readFaceOffDocument("doc.json", params), c.ok);
        // The second read must give the same answer without a second log line. Two cases in a row
        // expect the same line for the same file name, so the once-only rule has to start over
        // with each new capture.
        EXPECT_EQ(readFaceOffDocument("doc.json", params), c.ok);
        ASSERT_EQ(failures.messages().size(), c.heard ? 1u : 0u) << "once, however often it is read";
        if (c.heard) {
            EXPECT_NE(failures.messages()[0].find(c.heard), std::string::npos) << failures.messages()[0];
        }
        for (int i = 0; i < kFaceOffTemplatePoints; ++i) {
            // Pair i holds 2i + 1 and 2i + 2, so the last pair of the 200-number case, i = 89,
            // holds 179 and 180. A rejected document has pairsRead 0: with [1, 2, "3", 4] not even
            // the good first pair may reach params.
            const bool read = i < c.pairsRead;
            ASSERT_EQ(params.facePoints[i][0], read ? float(2 * i + 1) : -7.0f) << i;
            ASSERT_EQ(params.facePoints[i][1], read ? float(2 * i + 2) : -7.0f) << i;
        }
    }
}

TEST_F(FaceOffDocumentTest, FiveValuesAreReadAlsoWithoutPoints) {
    write("doc.json", "{\"faceExchangeImage\": \"a.png\", \"blendAlpha\": 0.7, \"featureType\": 4, \"blendMode\": 2}");
    FaceOffParams params;
    // A false result speaks only of the points; the other values have been stored all the same, so
    // a caller can't take false to mean that params is unchanged.
    EXPECT_FALSE(readFaceOffDocument("doc.json", params));
    EXPECT_EQ(params.faceExchangeImage, "a.png");
    EXPECT_FLOAT_EQ(params.blendAlpha, 0.7f);
    EXPECT_EQ(params.featureType, 4);
    EXPECT_EQ(params.blendMode, 2);
    // The document has no grayScale, so the value stays 0.
    EXPECT_EQ(params.grayScale, 0.0f);
}

TEST_F(FaceOffDocumentTest, ParamsAreReadUnderTheFaceOffFolder) {
    FaceOffParams params;
    // Nothing is written yet, so the read fails. The same path must succeed once the file exists,
    // which rules out remembering the failure.
    EXPECT_FALSE(readFaceOffParams("video_wuguanliti/params.rzq", params));
    // The document starts with a UTF-8 byte order mark, which the reader has to step over before
    // the opening brace.
    write("FilterResource/faceoff/video_wuguanliti/params.rzq", "\xEF\xBB\xBF{\"facePoints\": [120, 80]}");
    EXPECT_TRUE(readFaceOffParams("video_wuguanliti/params.rzq", params));
    EXPECT_EQ(params.facePoints[0][0], 120.0f);
    EXPECT_EQ(params.facePoints[0][1], 80.0f);
}

}  // namespace
}  // namespace nuvik
