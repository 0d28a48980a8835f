// The bx subset: file streams with every seek origin, paths, formatting with
// truncation, the allocator.
#include <bx/allocator.h>
#include <bx/debug.h>
#include <bx/file.h>
#include <bx/string.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The process id keeps test processes that run at the same time from sharing a file.
std::string tempPath(const char* name)
{
    return std::string(::testing::TempDir()) + "bx_" + std::to_string(::getpid()) + "_" + name;
}

TEST(BxFile, WriteAppendReadAndSeekWithEveryOrigin)
{
    const std::string path = tempPath("stream.bin");
    bx::Error err;
    {
        bx::FileWriter writer;
        ASSERT_TRUE(writer.open(bx::FilePath(path.c_str()), false, &err));
        EXPECT_EQ(writer.write("0123", 4, &err), 4);
        writer.close();
        // The second argument now asks for appending: the first 4 bytes stay and the 6 new ones
        // bring the position to 10.
        ASSERT_TRUE(writer.open(bx::FilePath(path.c_str()), true, &err));
        EXPECT_EQ(writer.write("456789", 6, &err), 6);
        EXPECT_EQ(writer.seek(), 10);
    }
    EXPECT_TRUE(err.isOk());

    bx::FileReader reader;
    ASSERT_TRUE(reader.open(bx::FilePath(path.c_str()), &err));
    struct Case {
        int64_t offset;
        bx::Whence::Enum whence;
        int64_t position;
        char next;
    };
    // The rows depend on their order, because a Current offset counts from where the previous
    // row's one-byte read ended. After '0' is read the position is 1, so +2 gives 3; after '7' it
    // is 8, so -2 gives 6.
    const Case cases[] = {
        {0, bx::Whence::End, 10, 0},       {0, bx::Whence::Begin, 0, '0'}, {2, bx::Whence::Current, 3, '3'},
        {-3, bx::Whence::End, 7, '7'},     {-2, bx::Whence::Current, 6, '6'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reader.seek(c.offset, c.whence), c.position);
        // A 0 marks the row at the end of the file. Reading there would put an error into err
        // early and spoil the FileRead check below.
        if (c.next != 0) {
            char got = 0;
            EXPECT_EQ(reader.read(&got, 1, &err), 1);
            EXPECT_EQ(got, c.next) << "after seek to " << c.position;
        }
    }
    reader.seek(0, bx::Whence::Begin);
    char all[16] = {};
    // Asks for 16 bytes where 10 exist: the short read returns what it got and also sets the
    // error. The zeroed rest of the buffer terminates the string.
    EXPECT_EQ(reader.read(all, sizeof(all), &err), 10);
    EXPECT_STREQ(all, "0123456789");
    EXPECT_EQ(err.get(), bx::ErrorCode::FileRead);
    reader.close();
    std::remove(path.c_str());

    bx::Error missing;
    // The file has just been removed, so the same path now serves as the missing one.
    EXPECT_FALSE(reader.open(bx::FilePath(path.c_str()), &missing));
    EXPECT_EQ(missing.get(), bx::ErrorCode::FileOpen);
    EXPECT_EQ(reader.read(all, 1, &missing), 0);
}

// A subclass replaces open only, as the engine's resolving reader does.
class PrefixReader : public bx::FileReader {
public:
    explicit PrefixReader(std::string root) : mRoot(std::move(root)) {}
    bool open(const bx::FilePath& path, bx::Error* err) override
    {
        // An absolute path is used as it is; with root /tmp, the name a.txt becomes /tmp/a.txt.
        const std::string full = path.isAbsolute() ? path.getCPtr() : mRoot + "/" + path.getCPtr();
        return bx::FileReader::open(bx::FilePath(full.c_str()), err);
    }

private:
    std::string mRoot;
};

TEST(BxFile, SubclassOverridesOpenThroughTheInterface)
{
    const std::string path = tempPath("sub.txt");
    bx::FileWriter writer;
    ASSERT_TRUE(writer.open(bx::FilePath(path.c_str()), false, nullptr));
    writer.write("ok", 2, nullptr);
    writer.close();

    // Split at the last slash so that the bare name can be found only through the prefix that the
    // override adds.
    const std::string dir = path.substr(0, path.rfind('/'));
    const std::string name = path.substr(path.rfind('/') + 1);
    PrefixReader prefix(dir);
    // Called through the interface pointer to show that open reaches the override while read and
    // close still come from FileReader.
    bx::FileReaderI* reader = &prefix;
    ASSERT_TRUE(reader->open(bx::FilePath(name.c_str()), nullptr));
    char text[3] = {};
    EXPECT_EQ(reader->read(text, 2, nullptr), 2);
    EXPECT_STREQ(text, "ok");
    reader->close();
    std::remove(path.c_str());
}

// The empty path counts as relative, and the text comes back unchanged: "./a" keeps its leading
// dot.
TEST(BxFilePath, AbsoluteMeansLeadingSlash)
{
    const struct {
        const char* text;
        bool absolute;
    } cases[] = {{"/etc/x", true}, {"shaders/glsl/a.bin", false}, {"", false}, {"./a", false}};
    for (const auto& c : cases) {
        const bx::FilePath path(c.text);
        EXPECT_EQ(path.isAbsolute(), c.absolute) << c.text;
        EXPECT_STREQ(path.getCPtr(), c.text);
    }
}

int32_t formatTwice(char* out, int32_t max, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Both calls get the same argument list without a restart, so the second is right only if the
    // first leaves the list unconsumed. The first has no buffer and just measures.
    const int32_t first = bx::vsnprintf(nullptr, 0, format, args);
    const int32_t second = bx::vsnprintf(out, max, format, args);
    va_end(args);
    EXPECT_EQ(first, second);
    return second;
}

TEST(BxString, ReturnsTheNeededLengthWhenTruncating)
{
    char small[5];
    // The full text "file (12): " has 11 characters; the 5-byte buffer keeps 4 of them and the
    // terminator.
    EXPECT_EQ(bx::snprintf(small, sizeof(small), "%s (%d): ", "file", 12), 11);
    EXPECT_STREQ(small, "file");
    EXPECT_EQ(bx::snprintf(nullptr, 0, "%d", 12345), 5);
    char big[32];
    EXPECT_EQ(formatTwice(big, sizeof(big), "%s=%d", "x", 7), 3);
    EXPECT_STREQ(big, "x=7");
}

TEST(BxAllocator, AlignsAndKeepsContentWhenResizing)
{
    bx::DefaultAllocator allocator;
    for (size_t align : {size_t(0), size_t(16), size_t(64), size_t(256)}) {
        auto* block = static_cast<uint8_t*>(bx::alloc(&allocator, 100, align));
        ASSERT_NE(block, nullptr);
        // An alignment of 0 makes no demand, and the modulo would divide by zero.
        if (align != 0) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % align, 0u);
        }
        std::memset(block, 0x5a, 100);
        block = static_cast<uint8_t*>(bx::realloc(&allocator, block, 1000, align));
        ASSERT_NE(block, nullptr);
        // Byte 99 is the last of the original 100, so it shows that the whole old block survived
        // the growth. The same alignment goes to alloc, realloc and free.
        EXPECT_EQ(block[99], 0x5a);
        bx::free(&allocator, block, align);
    }
}

TEST(BxDebug, WithoutDebuggerBreakAndPrintAreHarmless)
{
    // Stops the test here under a debugger, where the break below could halt the run.
    ASSERT_FALSE(bx::isDebuggerPresent());
    bx::debugPrintf("not shown %d\n", 1);
    bx::debugBreak();
}

} // namespace
