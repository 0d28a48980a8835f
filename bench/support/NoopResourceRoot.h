// A scratch resource root for running passes on the Noop layer, which reads
// its shaders from "shaders/dx9": that folder links to the packed shaders and
// the rest of the root to the resource directory, so that every pass really
// runs. The links and folders go when the root does.
#pragma once

#include <string>

namespace lumora_bench {

class NoopResourceRoot {
public:
    explicit NoopResourceRoot(const std::string& resources);
    ~NoopResourceRoot();
    NoopResourceRoot(const NoopResourceRoot&) = delete;
    NoopResourceRoot& operator=(const NoopResourceRoot&) = delete;

    // Empty when the root could not be made.
    const std::string& path() const { return path_; }

private:
    // Whatever of the links and folders exists under root.
    static void remove(const std::string& root);

    std::string path_;
};

}  // namespace lumora_bench
