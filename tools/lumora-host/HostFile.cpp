/*
 * Reads a whole regular file into memory under a size limit. readRegularFile opens the path,
 * checks type and size on the open descriptor, and only then sizes the buffer and fills it, while
 * Descriptor closes the file on each return. Because the checks go by the descriptor and not by
 * the path, they hold for the very file that is read.
 */
#include "HostFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool readRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, std::string& error,
                     bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    // Non-blocking, so that opening a FIFO without a writer returns at once;
    // the type is then checked on the descriptor itself.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size > maxBytes) {
        if (tooLarge) *tooLarge = true;
        error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // The size is fixed here: if the file grows later the extra bytes are not read, and if it
    // shrinks the loop meets its end early and the call fails.
    bytes.resize(size);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(file.get(), bytes.data() + done, bytes.size() - done);
        // A signal may interrupt read before it delivers anything; that is no error and the read
        // is repeated. A result of 0 is the end of the file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done != bytes.size()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}
