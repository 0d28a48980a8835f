/*
 * Gives a test its own resource folder and points the shared resource manager at it.
 */
#include "tests/support/TemporaryResourceRoot.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "nuvik/base/src/encrypt/ResourceManager.h"

namespace lumora_test {

TemporaryResourceRoot::TemporaryResourceRoot() {
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/lumora-resources-XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ResourceManager::getInstance().setReadRoot(dir_);
}

TemporaryResourceRoot::~TemporaryResourceRoot() {
    ResourceManager::getInstance().setReadRoot("");
    EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
}

void TemporaryResourceRoot::write(const std::string& name, const std::string& bytes) const {
    const size_t slash = name.rfind('/');
    // For "a/b/c.bin" the folder a/b is made first, because ofstream creates no folders.
    if (slash != std::string::npos) {
        EXPECT_EQ(std::system(("mkdir -p '" + dir_ + "/" + name.substr(0, slash) + "'").c_str()), 0);
    }
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
}

}  // namespace lumora_test
