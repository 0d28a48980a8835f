/*
 * Opens real files through the process-wide reader and writer and checks what arrives and which
 * failure lines are logged. A test sets a root on the singleton, opens a name against it and
 * compares the content, or "<failed>", with the expectation. The fixture builds the temporary tree
 * beforehand, then clears both roots and deletes the tree, because the singleton outlives the
 * test. The last test follows one image from the reader through bimg's parser to the release
 * callback.
 */
#include "nuvik/base/src/encrypt/ResourceManager.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <bimg/decode.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "nuvik/base/src/log/Logger.h"
#include "tests/support/FrameworkLogCapture.h"
#include "tests/support/EngineFixture.h"

namespace {

// A temporary resource tree: <dir>/a.txt and <dir>/sub/b.txt, a FIFO
// <dir>/pipe; the framework's log lines are collected while it lives.
class ResourceManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/lumora-resources-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(dir_ + "/a.txt") << "alpha";
        std::ofstream(dir_ + "/sub/b.txt") << "beta";
        ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0644), 0);
    }
    void TearDown() override {
        manager().setReadRoot("");
        manager().setWriteRoot("");
        ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }
    static ResourceManager& manager() { return ResourceManager::getInstance(); }

    // Opens name through the process-wide reader; the whole content, or
    // "<failed>" when the open fails.
    static std::string readThrough(const std::string& name) {
        bx::FileReaderI* reader = getFileReader();
        bx::Error err;
        if (!reader->open(bx::FilePath(name.c_str()), &err)) {
            // A refused open has to report through err as well as through its return value.
            EXPECT_FALSE(err.isOk());
            return "<failed>";
        }
        // Seeking to the end answers the size; without the second seek the read would start at the
        // end and get nothing.
        const int64_t size = reader->seek(0, bx::Whence::End);
        reader->seek(0, bx::Whence::Begin);
        std::string text(static_cast<size_t>(size), '\0');
        reader->read(text.data(), static_cast<int32_t>(size), &err);
        reader->close();
        return text;
    }

    // The collected lines as "<level> <file>:<line> <function> <message>".
    std::vector<std::string> logged() const {
        // A line looks like "5 nuvik/base/src/encrypt/ResourceManager:143
        // nuvik::NuvikFileReader::open failed open: <dir>/missing.bin". kFailure covers it up to
        // the colon, so the expected rest starts with the line number.
        std::vector<std::string> out;
        for (const lumora_test::FrameworkLogLine& l : log_.lines()) {
            out.push_back(std::to_string(l.level) + " " + l.file + ":" + std::to_string(l.line) + " " + l.function +
                          " " + l.message);
        }
        return out;
    }

    std::string dir_;
    lumora_test::FrameworkLogCapture log_;
};

const char kFailure[] = "5 nuvik/base/src/encrypt/ResourceManager:";

}  // namespace

TEST_F(ResourceManagerTest, NamesResolveAgainstTheReadRoot) {
    // The rows expect 143 where the name was joined to the root and 150 where it was used alone,
    // as for an absolute name or an empty root. A directory and a character device are refused
    // just like a missing file, while ".." may climb out of the root.
    struct Case {
        std::string root;
        std::string name;
        std::string content;
        std::string log;  // the failure line after kFailure, or empty
    } cases[] = {
        {dir_, "a.txt", "alpha", ""},
        {dir_ + "/", "sub/b.txt", "beta", ""},  // the root is used as given: "<dir>//sub/b.txt"
        {dir_, "sub\\b.txt", "beta", ""},
        {"/nonexistent", dir_ + "/a.txt", "alpha", ""},
        {dir_, "missing.bin", "<failed>", "143 nuvik::NuvikFileReader::open failed open: " + dir_ + "/missing.bin"},
        {dir_ + "/sub", "../a.txt", "alpha", ""},
        {"/nonexistent", dir_ + "/none", "<failed>", "150 nuvik::NuvikFileReader::open failed open: " + dir_ + "/none"},
        {dir_, "sub", "<failed>", "143 nuvik::NuvikFileReader::open failed open: " + dir_ + "/sub"},
        {"", "/dev/zero", "<failed>", "150 nuvik::NuvikFileReader::open failed open: /dev/zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root + " | " + c.name);
        // Drops the lines of the previous row, so that the comparison below sees this row's alone.
        log_.clear();
        manager().setReadRoot(c.root);
        EXPECT_EQ(readThrough(c.name), c.content);
        if (c.log.empty()) {
            EXPECT_TRUE(logged().empty());
        } else {
            EXPECT_EQ(logged(), std::vector<std::string>{kFailure + c.log});
        }
    }
}

TEST_F(ResourceManagerTest, AnEmptyRootOpensRelativeToTheWorkingDirectory) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    manager().setReadRoot("");
    EXPECT_EQ(readThrough("sub/b.txt"), "beta");
    EXPECT_EQ(readThrough("nothing"), "<failed>");
    // The working directory belongs to the whole process. The checks since the first chdir are
    // EXPECTs, which do not return early, so this line is reached even when they fail.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(logged(),
              std::vector<std::string>{std::string(kFailure) + "150 nuvik::NuvikFileReader::open failed open: nothing"});
}

// Opening a FIFO for reading normally waits for a writer, and none exists here, so the reader has
// to turn the pipe down without such a wait.
TEST_F(ResourceManagerTest, AFifoIsRefusedWithoutBlocking) {
    manager().setReadRoot(dir_);
    alarm(10);  // a blocked open ends the test process instead of hanging it
    EXPECT_EQ(readThrough("pipe"), "<failed>");
    alarm(0);
    EXPECT_EQ(logged(), std::vector<std::string>{kFailure + std::string("143 nuvik::NuvikFileReader::open failed open: ") +
                                                 dir_ + "/pipe"});
}

TEST_F(ResourceManagerTest, TheWriterResolvesAgainstTheWriteRoot) {
    manager().setWriteRoot(dir_);
    nuvik::NuvikFileWriter* writer = manager().getWriter();
    bx::Error err;
    // The false asks for a fresh file instead of appending. The backslash has to end up as a
    // folder separator, which the read of "sub/out.txt" below confirms.
    ASSERT_TRUE(writer->open(bx::FilePath("sub\\out.txt"), false, &err));
    writer->write("gamma", 5, &err);
    writer->close();
    EXPECT_TRUE(err.isOk());
    manager().setReadRoot(dir_);
    EXPECT_EQ(readThrough("sub/out.txt"), "gamma");
    EXPECT_EQ(getAllocator(), getAllocator());
    EXPECT_EQ(getFileReader(), manager().getReader());
}

TEST_F(ResourceManagerTest, AParsedResourceImageIsFreedByTheReleaseCallback) {
    manager().setReadRoot(lumora_test::resourceDir());
    bx::FileReaderI* reader = getFileReader();
    bx::Error err;
    ASSERT_TRUE(reader->open(bx::FilePath("samples/astronaut.png"), &err));
    const int64_t size = reader->seek(0, bx::Whence::End);
    reader->seek(0, bx::Whence::Begin);
    void* bytes = bx::alloc(getAllocator(), static_cast<size_t>(size));
    ASSERT_EQ(reader->read(bytes, static_cast<int32_t>(size), &err), size);
    reader->close();
    bimg::ImageContainer* image =
        bimg::imageParse(getAllocator(), bytes, static_cast<uint32_t>(size), bimg::TextureFormat::RGBA8, &err);
    // The source bytes go before the null check, so a failed parse does not leak them. The image
    // is still used afterwards and thus must not point into them.
    bx::free(getAllocator(), bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->m_width, 0u);
    // The container travels as the callback's user data and is gone after this call, along with
    // its pixels.
    imageReleaseCb(image->m_data, image);  // the sanitizer build reports a leak otherwise
}
