// The typed member reads on one document that holds every kind of value, and
// the parse's acceptance of surrounding blanks and refusal of a second value.
#include "nuvik/base/src/json/jsonutil.h"

#include <cfloat>
#include <string>

#include <gtest/gtest.h>

namespace {

class JsonUtilTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(jsonutil::parse(R"({"int": 5, "neg": -7, "frac": 0.1, "cut": -2.9, "big": 1e300,
            "huge": 5000000000, "yes": true, "text": "3", "nul": "ab\u0000cd", "list": [1], "obj": {}})",
                                    doc_));
    }
    rapidjson::Document doc_;
};

TEST_F(JsonUtilTest, NumbersAndDefaults) {
    const struct {
        const char* key;
        // No member holds 42, so 42 can only mean that the default was used. Fractions are cut
        // towards zero: -2.9 gives -2.
        int32_t asInt;  // getInt with default 42
        float asFloat;  // getFloat with default 42
    } cases[] = {
        {"int", 5, 5.0f},           {"neg", -7, -7.0f},
        {"frac", 0, 0.1f},          {"cut", -2, -2.9f},
        {"big", 42, 42.0f},         // beyond both ranges
        {"huge", 42, 5e9f},         // beyond 32 bits, a float all the same
        {"yes", 42, 42.0f},         {"text", 42, 42.0f},
        {"list", 42, 42.0f},        {"missing", 42, 42.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(jsonutil::getInt(doc_, c.key, 42), c.asInt);
        EXPECT_EQ(jsonutil::getFloat(doc_, c.key, 42.0f), c.asFloat);
        uint32_t u = 0;
        EXPECT_EQ(jsonutil::readInt(doc_, c.key, &u, 42u), c.asInt != 42);
        // A negative value wraps in the unsigned output: -7 arrives as 4294967289.
        EXPECT_EQ(u, static_cast<uint32_t>(c.asInt));
    }
}

// Unlike with readInt, true says only that the member exists. The default 1 is written when the
// member is missing; a present value that cannot be used leaves out alone, which the starting
// value 9 makes visible.
TEST_F(JsonUtilTest, ReadFloatAnswersTrueForEveryPresentMember) {
    float out = 9.0f;
    EXPECT_TRUE(jsonutil::readFloat(doc_, "text", &out, 1.0f));
    EXPECT_EQ(out, 9.0f) << "a string leaves the output alone";
    EXPECT_TRUE(jsonutil::readFloat(doc_, "big", &out, 1.0f));
    EXPECT_EQ(out, 9.0f) << "so does a double beyond the float range";
    EXPECT_TRUE(jsonutil::readFloat(doc_, "frac", &out, 1.0f));
    EXPECT_EQ(out, 0.1f);
    EXPECT_FALSE(jsonutil::readFloat(doc_, "missing", &out, 1.0f));
    EXPECT_EQ(out, 1.0f);
}

TEST_F(JsonUtilTest, StringsArraysAndNonObjects) {
    std::string out;
    EXPECT_TRUE(jsonutil::readString(doc_, "nul", &out, "x"));
    EXPECT_EQ(out, "ab") << "the text ends at an embedded NUL";
    EXPECT_FALSE(jsonutil::readString(doc_, "int", &out, "x"));
    EXPECT_EQ(out, "x");
    EXPECT_TRUE(jsonutil::isArray(doc_, "list"));
    EXPECT_FALSE(jsonutil::isArray(doc_, "obj"));
    EXPECT_FALSE(jsonutil::isArray(doc_, "missing"));
    // Asking a value that is not an object counts as a missing member, so the default comes back.
    EXPECT_EQ(jsonutil::getInt(doc_["list"], "int", 3), 3) << "an array has no members";
}

TEST(JsonUtilParseTest, OneValueWithBlanksAround) {
    const struct {
        // A std::string can carry a NUL: "{}", the NUL and "garbage" are 2 + 1 + 7 = 10 bytes,
        // which a plain C string would end after two.
        std::string text;
        bool ok;
    } cases[] = {
        {"", false},         {" \t\n", false},    {"{} {}", false}, {"{} x", false},
        {" {} \n", true},    {"[1, 2]", true},    {"{\"a\":", false},
        {std::string("{}\0garbage", 10), true},  // read up to the first NUL
        {std::string(100000, '[') + std::string(100000, ']'), true},  // deep nesting costs no stack
    };
    for (const auto& c : cases) {
        // Twelve characters identify a case and keep the 200000 brackets out of a failure message.
        SCOPED_TRACE(c.text.substr(0, 12));
        rapidjson::Document doc;
        EXPECT_EQ(jsonutil::parse(c.text, doc), c.ok);
    }
}

}  // namespace
