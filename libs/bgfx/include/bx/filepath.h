// File path of the bx subset: the text exactly as given, no normalisation.
#pragma once

#include <string>

namespace bx {

class FilePath {
public:
    FilePath() = default;
    FilePath(const char* path) { set(path); }
    void set(const char* path) { mPath = path != nullptr ? path : ""; }
    const char* getCPtr() const { return mPath.c_str(); }
    bool isEmpty() const { return mPath.empty(); }
    // Absolute means rooted: the text begins with '/'.
    bool isAbsolute() const { return !mPath.empty() && mPath[0] == '/'; }

private:
    std::string mPath;
};

} // namespace bx
