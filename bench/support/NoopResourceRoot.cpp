/*
 * Builds the link tree under a fresh temporary directory and sets path_ only once every step has
 * succeeded. A partial tree is deleted at once by the same remove the destructor uses.
 */
#include "support/NoopResourceRoot.h"

#include <sys/stat.h>
#include <unistd.h>

namespace lumora_bench {

namespace {

const char* const kLinks[] = {"/shaders/dx9", "/FilterResource", "/samples"};

}  // namespace

// resources should be absolute: a relative link target resolves from the link's own folder.
NoopResourceRoot::NoopResourceRoot(const std::string& resources) {
    char pattern[] = "/tmp/lumora-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return;
    }
    const std::string root = pattern;
    const bool linked = mkdir((root + "/shaders").c_str(), 0755) == 0 &&
                        symlink((resources + "/shaders/glsl").c_str(), (root + kLinks[0]).c_str()) == 0 &&
                        symlink((resources + "/FilterResource").c_str(), (root + kLinks[1]).c_str()) == 0 &&
                        symlink((resources + "/samples").c_str(), (root + kLinks[2]).c_str()) == 0;
    if (linked) {
        path_ = root;
    } else {
        remove(root);
    }
}

NoopResourceRoot::~NoopResourceRoot() {
    if (!path_.empty()) {
        remove(path_);
    }
}

// rmdir takes only empty folders, so the links go first and root last. Failures are ignored, which
// lets a partial tree pass.
void NoopResourceRoot::remove(const std::string& root) {
    for (const char* link : kLinks) unlink((root + link).c_str());
    rmdir((root + "/shaders").c_str());
    rmdir(root.c_str());
}

}  // namespace lumora_bench
