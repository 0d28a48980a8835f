/*
 * Finds the resource directory by probing the disk: a candidate counts only if it has a
 * shaders/glsl folder inside. The build tree's directory is tried first and the installed layout
 * second. On success only directory is written, on failure only error.
 */
#include "ResourceLookup.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The canonical absolute path, or empty when it does not exist.
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return !path.empty() && ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// "/opt/bin/host" gives "/opt/bin". An empty path, as realPath answers for an unknown executable,
// gives ".", so the installed layout is then looked for relative to the working directory.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A resource directory holds the packed shaders the engine loads.
bool isResourceDirectory(const std::string& dir) {
    struct stat info {};
    return ::stat((dir + "/shaders/glsl").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool findResourceDirectory(const std::string& executable, std::string& directory, std::string& error) {
    const std::string folder = folderOf(realPath(executable));
    const std::string buildFolder = realPath(LUMORA_HOST_BUILD_DIR);
    // Both folders are canonical, so comparing their text is enough. buildFolder is empty when the
    // build tree no longer exists, which leaves only the installed layout.
    if (!buildFolder.empty() && folder == buildFolder && isResourceDirectory(LUMORA_BUILD_RESOURCE_DIR)) {
        directory = LUMORA_BUILD_RESOURCE_DIR;
        return true;
    }
    const std::string installed = folder + "/../share/lumora/resources";
    if (isResourceDirectory(installed)) {
        directory = realPath(installed);
        return true;
    }
    error = "no resource directory beside the program (looked for " + installed +
            "); give --resources PREFIX/share/lumora/resources of an installation, or "
            "BUILD/share/lumora/resources of a build tree";
    return false;
}

std::string runningExecutable() {
    char path[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length; -1 on
    // failure becomes an empty string.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}
