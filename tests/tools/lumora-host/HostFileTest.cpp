/*
 * Runs readRegularFile over a table of paths that differ in kind and size, and checks the result,
 * the too-large flag and the error text together. The regular file, FIFO and sparse file are made
 * first in the test's temporary folder and removed after the loop.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "HostFile.h"

namespace {

// Only regular files are read, and none beyond the limit: a FIFO returns at
// once instead of waiting for a writer, a device is not read at all.
TEST(HostFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    const std::string dir = ::testing::TempDir();
    const std::string small = dir + "host-file-small.bin";
    std::ofstream(small, std::ios::binary) << "12345";
    const std::string fifo = dir + "host-file-fifo";
    // mkfifo fails when the path exists, so a FIFO left by an interrupted run has to go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sparse = dir + "host-file-sparse.bin";
    // truncate needs an existing file, so an empty one is created; it is then stretched to one
    // byte more than the limit used below.
    std::ofstream(sparse, std::ios::binary).close();
    ASSERT_EQ(truncate(sparse.c_str(), 1000001), 0);  // nothing written, 1 MB long

    struct Case { const char* what; std::string path; uint64_t limit; bool read; bool tooLarge; const char* error; };
    // The limit is inclusive: the five-byte file is read with a limit of 5 and refused with 4. The
    // flag is set for size alone, not for a wrong kind of file or a failed open.
    const Case cases[] = {
        {"a regular file", small, 5, true, false, ""},
        {"a FIFO", fifo, 1000, false, false, "not a regular file"},
        {"a device", "/dev/zero", 1000, false, false, "not a regular file"},
        {"a directory", dir, 1000, false, false, "not a regular file"},
        {"a missing file", dir + "host-file-missing", 1000, false, false, "cannot open"},
        {"over the limit", sparse, 1000000, false, true, "larger than 1000000 bytes"},
        {"one byte over", small, 4, false, true, "larger than 4 bytes"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        // Declared inside the loop, so a true from one case cannot carry over to the next.
        bool tooLarge = false;
        EXPECT_EQ(readRegularFile(c.path, c.limit, bytes, error, &tooLarge), c.read) << c.what;
        EXPECT_EQ(tooLarge, c.tooLarge) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        if (c.read) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "12345");
        }
    }
    std::remove(small.c_str());
    std::remove(fifo.c_str());
    std::remove(sparse.c_str());
}

}  // namespace
