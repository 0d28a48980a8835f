// ResourceManager: the process-wide holder of the resource roots and of the
// one file reader and writer through which every resource is read. A relative
// name resolves as root + "/" + name (the root exactly as the host gave it);
// an absolute name, or any name while the root is empty, opens as given. A
// '\\' in a name (hosts may pass Windows-style names) is read as '/'.
// One call at a time (see EntryGuard.h); the one reader is shared, so loads must not overlap.
#pragma once

#include <memory>
#include <string>

#include <bx/allocator.h>
#include <bx/file.h>

namespace nuvik {

// Reads through the read root. Opens regular files only: a FIFO or device
// named as a resource would block the host's thread or read without end.
class NuvikFileReader : public bx::FileReader {
public:
    ~NuvikFileReader() override = default;
    bool open(const bx::FilePath& path, bx::Error* err) override;
};

// Writes through the write root.
class NuvikFileWriter : public bx::FileWriter {
public:
    ~NuvikFileWriter() override = default;
    bool open(const bx::FilePath& path, bool append, bx::Error* err) override;
};

}  // namespace nuvik

class ResourceManager {
public:
    // Made on first use with empty roots; kept until the library is unloaded.
    static ResourceManager& getInstance();

    nuvik::NuvikFileReader* getReader() { return reader_.get(); }
    nuvik::NuvikFileWriter* getWriter() { return writer_.get(); }

    // A plain copy: no separator is added or removed.
    void setReadRoot(const std::string& root) { readRoot_ = root; }
    const std::string& readRoot() const { return readRoot_; }
    void setWriteRoot(const std::string& root) { writeRoot_ = root; }
    const std::string& writeRoot() const { return writeRoot_; }

private:
    ResourceManager();

    std::string readRoot_;
    std::string writeRoot_;
    std::unique_ptr<nuvik::NuvikFileReader> reader_;
    std::unique_ptr<nuvik::NuvikFileWriter> writer_;
};

// The process-wide manager's reader: the default reader of every loader.
bx::FileReaderI* getFileReader();
// The process-wide allocator of whole-file buffers and parsed images.
bx::AllocatorI* getAllocator();
// Release callback of texture memory lent to the rendering layer: frees the
// parsed image container passed as userData (data points into it).
void imageReleaseCb(void* data, void* userData);
