// Stream interfaces of the bx subset. Sizes and results in bytes; a read or a
// write returns the count actually moved and sets err when it falls short.
#pragma once

#include <cstdint>

#include <bx/error.h>
#include <bx/filepath.h>

namespace bx {

namespace Whence {
enum Enum {
    Begin,   // offset from the start
    Current, // offset from the current position
    End,     // offset from the end (0 = the size)
};
} // namespace Whence

class ReaderI {
public:
    virtual ~ReaderI() = default;
    virtual int32_t read(void* data, int32_t size, Error* err) = 0;
};

class WriterI {
public:
    virtual ~WriterI() = default;
    virtual int32_t write(const void* data, int32_t size, Error* err) = 0;
};

class SeekerI {
public:
    virtual ~SeekerI() = default;
    // Moves and returns the new position; seek() alone tells the position.
    virtual int64_t seek(int64_t offset = 0, Whence::Enum whence = Whence::Current) = 0;
};

class ReaderSeekerI : public ReaderI, public SeekerI {};
class WriterSeekerI : public WriterI, public SeekerI {};

class ReaderOpenI {
public:
    virtual ~ReaderOpenI() = default;
    virtual bool open(const FilePath& filePath, Error* err) = 0;
};

class WriterOpenI {
public:
    virtual ~WriterOpenI() = default;
    virtual bool open(const FilePath& filePath, bool append, Error* err) = 0;
};

class CloserI {
public:
    virtual ~CloserI() = default;
    virtual void close() = 0;
};

class FileReaderI : public ReaderOpenI, public CloserI, public ReaderSeekerI {};
class FileWriterI : public WriterOpenI, public CloserI, public WriterSeekerI {};

} // namespace bx
