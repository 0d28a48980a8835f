// A fresh folder under /tmp as the resource manager's read root while in
// scope; files are written into it by resource name, folders made as needed.
// The read root is emptied and the folder removed at the end.
#pragma once

#include <string>

namespace lumora_test {

class TemporaryResourceRoot {
public:
    TemporaryResourceRoot();
    ~TemporaryResourceRoot();
    TemporaryResourceRoot(const TemporaryResourceRoot&) = delete;
    TemporaryResourceRoot& operator=(const TemporaryResourceRoot&) = delete;

    const std::string& dir() const { return dir_; }
    void write(const std::string& name, const std::string& bytes) const;

private:
    std::string dir_;
};

}  // namespace lumora_test
