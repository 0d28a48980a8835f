#include "nuvik/base/src/encrypt/ResourceManager.h"

#include <algorithm>

#include <bimg/bimg.h>

#include "nuvik/base/src/log/Logger.h"
#include "nuvik/base/src/log/PrintableText.h"

#define NUVIK_LOG_SOURCE "nuvik/base/src/encrypt/ResourceManager"

namespace {

// Made while the library loads, so that no first use races.
bx::AllocatorI* const loadTimeAllocator = getAllocator();

struct ResolvedName {
    std::string text;
    bool joined;  // root + "/" + name
};

// Separators are replaced before the absolute test, so the test sees the same text that is opened.
// With root "/data" the name "a\b.png" gives "/data/a/b.png"; with an empty root it gives
// "a/b.png".
ResolvedName resolve(const std::string& root, const bx::FilePath& path) {
    std::string name = path.getCPtr();
    std::replace(name.begin(), name.end(), '\\', '/');
    if (root.empty() || bx::FilePath(name.c_str()).isAbsolute()) {
        return {name, false};
    }
    return {root + "/" + name, true};
}

}  // namespace

namespace nuvik {

bool NuvikFileReader::open(const bx::FilePath& path, bx::Error* err) {
    const ResolvedName name = resolve(ResourceManager::getInstance().readRoot(), path);
    // Checked on the open descriptor: a FIFO or device named as a resource
    // would block the host's thread or read without end.
    bool opened = bx::FileReader::open(bx::FilePath(name.text.c_str()), err);
    if (opened && !isRegularFile()) {
        close();
        opened = false;
        if (err != nullptr) {
            err->setError(bx::ErrorCode::FileOpen, "not a regular file");
        }
    }
    if (!opened) {
        const std::string shown = printableText(name.text);
        if (name.joined) {
            NUVIK_LOG(LOG_LEVEL_ERROR, 143, "nuvik::NuvikFileReader::open", "failed open: %s", shown.c_str());
        } else {
            NUVIK_LOG(LOG_LEVEL_ERROR, 150, "nuvik::NuvikFileReader::open", "failed open: %s", shown.c_str());
        }
    }
    return opened;
}

bool NuvikFileWriter::open(const bx::FilePath& path, bool append, bx::Error* err) {
    const ResolvedName name = resolve(ResourceManager::getInstance().writeRoot(), path);
    return bx::FileWriter::open(bx::FilePath(name.text.c_str()), append, err);
}

}  // namespace nuvik

ResourceManager::ResourceManager()
    : reader_(std::make_unique<nuvik::NuvikFileReader>()), writer_(std::make_unique<nuvik::NuvikFileWriter>()) {}

ResourceManager& ResourceManager::getInstance() {
    static ResourceManager manager;
    return manager;
}

bx::FileReaderI* getFileReader() {
    return ResourceManager::getInstance().getReader();
}

bx::AllocatorI* getAllocator() {
    static bx::DefaultAllocator allocator;
    return &allocator;
}

void imageReleaseCb(void* data, void* userData) {
    bimg::imageFree(static_cast<bimg::ImageContainer*>(userData));
}
