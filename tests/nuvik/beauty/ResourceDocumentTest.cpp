// Resource documents from a temporary resource root: plain text, a byte-order
// mark in front, and the texts that must be refused.
#include "nuvik/beauty/src/ResourceDocument.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FailureCapture.h"
#include "tests/support/TemporaryResourceRoot.h"
#include "tools/lumora-pack/ResourcePacking.h"

namespace {

class ResourceDocumentTest : public testing::Test {
protected:
    void write(const std::string& name, const std::string& bytes) { root_.write(name, bytes); }
    lumora_test::TemporaryResourceRoot root_;
    const std::string& dir_ = root_.dir();
};

// Every refusal names the document and why, for the host's log.
TEST_F(ResourceDocumentTest, ReadsPlainTextWithOrWithoutMark) {
    const struct {
        const char* name;
        std::string bytes;  // empty: no file
        bool ok;
        const char* failure;  // the failure log's message, or empty
    } cases[] = {
        {"empty-object.rzq", "{}", true, ""},
        {"marked.json", "\xEF\xBB\xBF{}", true, ""},
        {"marked-list.rzq", "\xEF\xBB\xBF{\"distortionList\": []}", true, ""},
        // nothing left after the mark
        {"only-mark.rzq", "\xEF\xBB\xBF", false, "cannot load document \"only-mark.rzq\": not JSON"},
        {"trailing.json", "{} x", false, "cannot load document \"trailing.json\": not JSON"},
        {"empty.json", "", false, "cannot load file \"empty.json\": empty"},
        {"missing.rzq", "", false, "cannot load file \"missing.rzq\": missing"},
        {"mark-twice.json", "\xEF\xBB\xBF\xEF\xBB\xBF{}", false, "cannot load document \"mark-twice.json\": not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) != "missing.rzq") {
            write(c.name, c.bytes);
        }
        lumora_test::FailureCapture failures;
        rapidjson::Document doc;
        EXPECT_EQ(readResourceDocument(c.name, doc), c.ok);
        if (c.ok) {
            EXPECT_TRUE(doc.IsObject());
            EXPECT_TRUE(failures.messages().empty());
        } else {
            EXPECT_EQ(failures.messages(), std::vector<std::string>{c.failure});
        }
    }
}

// Containers decide by content, whatever the file's name: plain and deflated
// ones parse as the text they carry, a damaged one is read as raw text.
TEST_F(ResourceDocumentTest, ReadsContainersOfTheText) {
    const std::string text = "\xEF\xBB\xBF{\"distortionList\": [1, 2]}";
    const lumora_pack::Bytes bytes(text.begin(), text.end());
    lumora_pack::Bytes damaged = lumora_pack::packRzq(bytes, false);
    damaged.back() ^= 1;
    const struct {
        const char* name;
        lumora_pack::Bytes bytes;
        bool ok;
    } cases[] = {
        {"plain.rzq", lumora_pack::packRzq(bytes, false), true},
        {"deflated.json", lumora_pack::packRzq(bytes, true), true},
        {"damaged.rzq", damaged, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, std::string(c.bytes.begin(), c.bytes.end()));
        rapidjson::Document doc;
        ASSERT_EQ(readResourceDocument(c.name, doc), c.ok);
        if (c.ok) {
            EXPECT_EQ(doc["distortionList"].Size(), 2u);
        }
    }
}

TEST_F(ResourceDocumentTest, AbsolutePathAndMissingFileLeavesTheDocument) {
    write("abs.json", "{\"a\": 1}");
    rapidjson::Document doc;
    ASSERT_TRUE(readResourceDocument(dir_ + "/abs.json", doc));
    EXPECT_EQ(doc["a"].GetInt(), 1);
    EXPECT_FALSE(readResourceDocument("nowhere.json", doc));
    EXPECT_EQ(doc["a"].GetInt(), 1) << "a file that cannot be read leaves the document untouched";
}

}  // namespace
