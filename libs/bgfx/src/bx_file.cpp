// FileReader and FileWriter over POSIX open/read/write/lseek. Interrupted
// system calls are retried; a short transfer sets the error object.
#include <bx/file.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bx {

namespace {

// Wraps a POSIX descriptor for reading or writing, with -1 standing for no open file. Opening
// closes the old descriptor first and then stores the new one, and the transfers loop until the
// full size has moved, the end is reached or an error occurs. The helpers at the top are shared by
// both classes, and results go back as counts or flags, with details in the optional error object.
int whenceToPosix(Whence::Enum whence)
{
    switch (whence) {
    case Whence::Begin:
        return SEEK_SET;
    case Whence::End:
        return SEEK_END;
    case Whence::Current:
        break;
    }
    return SEEK_CUR;
}

int64_t seekFd(int fd, int64_t offset, Whence::Enum whence)
{
    if (fd < 0) {
        return 0;
    }
    const off_t position = ::lseek(fd, static_cast<off_t>(offset), whenceToPosix(whence));
    // A failed seek, such as on a pipe, gives 0, the same result as having no open file.
    return position < 0 ? 0 : static_cast<int64_t>(position);
}

void closeFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        // Resetting to -1 makes a second close harmless; otherwise the destructor could close a
        // number that the system has since given to another file.
        fd = -1;
    }
}

// Opens with flags; on failure reports the reason through err.
int openFd(const FilePath& filePath, int flags, Error* err)
{
    int fd;
    do {
        // The mode counts only when O_CREAT creates the file, and the umask may reduce it.
        // O_CLOEXEC keeps the descriptor out of programs started by exec.
        fd = ::open(filePath.getCPtr(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && err != nullptr) {
        err->setError(ErrorCode::FileOpen, errno == ENOENT ? "file not found" : "file open failed");
    }
    return fd;
}

} // namespace

FileReader::~FileReader()
{
    closeFd(mFd);
}

bool FileReader::open(const FilePath& filePath, Error* err)
{
    // The previous file is closed even if the new open then fails, leaving the reader without a
    // file.
    closeFd(mFd);
    mFd = openFd(filePath, O_RDONLY | O_NONBLOCK, err);
    if (mFd >= 0) {
        // Reads block as usual once the file is open.
        ::fcntl(mFd, F_SETFL, ::fcntl(mFd, F_GETFL) & ~O_NONBLOCK);
    }
    return mFd >= 0;
}

bool FileReader::isRegularFile() const
{
    struct stat info {};
    // Asking the descriptor rather than the path means that the answer holds for the file actually
    // opened, even if the name was replaced meanwhile.
    return mFd >= 0 && ::fstat(mFd, &info) == 0 && S_ISREG(info.st_mode);
}

void FileReader::close()
{
    closeFd(mFd);
}

int64_t FileReader::seek(int64_t offset, Whence::Enum whence)
{
    return seekFd(mFd, offset, whence);
}

int32_t FileReader::read(void* data, int32_t size, Error* err)
{
    if (mFd < 0) {
        if (err != nullptr) {
            err->setError(ErrorCode::NotOpen, "file not open");
        }
        return 0;
    }
    int32_t total = 0;
    auto* out = static_cast<char*>(data);
    // One read may return less than asked, so it repeats. For size 100 on a file of 60 bytes, the
    // first pass may get 60, the next gets 0 and ends the loop; the result is 60 with FileRead
    // set. Size 0 succeeds without a system call.
    while (total < size) {
        const ssize_t got = ::read(mFd, out + total, static_cast<size_t>(size - total));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        total += static_cast<int32_t>(got);
    }
    if (total < size && err != nullptr) {
        err->setError(ErrorCode::FileRead, "short read");
    }
    return total;
}

FileWriter::~FileWriter()
{
    closeFd(mFd);
}

bool FileWriter::open(const FilePath& filePath, bool append, Error* err)
{
    closeFd(mFd);
    mFd = openFd(filePath, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), err);
    return mFd >= 0;
}

void FileWriter::close()
{
    closeFd(mFd);
}

int64_t FileWriter::seek(int64_t offset, Whence::Enum whence)
{
    return seekFd(mFd, offset, whence);
}

int32_t FileWriter::write(const void* data, int32_t size, Error* err)
{
    if (mFd < 0) {
        if (err != nullptr) {
            err->setError(ErrorCode::NotOpen, "file not open");
        }
        return 0;
    }
    int32_t total = 0;
    const auto* in = static_cast<const char*>(data);
    while (total < size) {
        const ssize_t put = ::write(mFd, in + total, static_cast<size_t>(size - total));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // Stopping on 0 as well as on errors keeps the loop from spinning without progress.
        if (put <= 0) {
            break;
        }
        total += static_cast<int32_t>(put);
    }
    if (total < size && err != nullptr) {
        err->setError(ErrorCode::FileWrite, "short write");
    }
    return total;
}

} // namespace bx
