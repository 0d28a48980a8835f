/*
 * Keeps the directory in a function-local static, built on first use and empty until it is set.
 */
#include "lumora/sdk/src/ResourceDirectory.h"

namespace lumora {

namespace {
std::string& storage() {
    static std::string directory;
    return directory;
}
}  // namespace

const std::string& resourceDirectory() { return storage(); }

void setResourceDirectory(const std::string& directory) { storage() = directory; }

}  // namespace lumora
