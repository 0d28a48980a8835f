// File reader and writer of the bx subset over POSIX descriptors. Each holds
// at most one open file; opening again closes the previous one; the destructor
// closes. Every operation is virtual so that subclasses can resolve names.
#pragma once

#include <bx/readerwriter.h>

namespace bx {

class FileReader : public FileReaderI {
public:
    FileReader() = default;
    ~FileReader() override;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opening never waits: a FIFO without a writer opens at once, so that a
    // caller can refuse what is not a regular file (see isRegularFile).
    bool open(const FilePath& filePath, Error* err) override;
    void close() override;
    int64_t seek(int64_t offset = 0, Whence::Enum whence = Whence::Current) override;
    int32_t read(void* data, int32_t size, Error* err) override;
    // Whether the open file is a regular file (asked of the open descriptor).
    bool isRegularFile() const;

private:
    int mFd = -1;
};

class FileWriter : public FileWriterI {
public:
    FileWriter() = default;
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Creates the file (mode 0644) or truncates it; append keeps the content
    // and writes at its end.
    bool open(const FilePath& filePath, bool append, Error* err) override;
    void close() override;
    int64_t seek(int64_t offset = 0, Whence::Enum whence = Whence::Current) override;
    int32_t write(const void* data, int32_t size, Error* err) override;

private:
    int mFd = -1;
};

} // namespace bx
