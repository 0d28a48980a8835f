// Error object of the bx subset: a result code (0 = ok) and a short message
// that stays valid as long as the text handed to setError (use literals).
#pragma once

#include <cstdint>

namespace bx {

// Result codes that the file classes report.
namespace ErrorCode {
enum Enum : uint32_t {
    None = 0,
    FileOpen = 1,  // open failed (message holds the reason)
    FileRead = 2,  // short or failed read
    FileWrite = 3, // short or failed write
    NotOpen = 4,   // the operation needs an open file
};
} // namespace ErrorCode

class Error {
public:
    Error() = default;
    void reset()
    {
        mCode = ErrorCode::None;
        mMessage = "";
    }
    // The first error set is kept; later ones are ignored until reset().
    void setError(uint32_t code, const char* message)
    {
        if (mCode == ErrorCode::None && code != ErrorCode::None) {
            mCode = code;
            mMessage = message != nullptr ? message : "";
        }
    }
    bool isOk() const { return mCode == ErrorCode::None; }
    uint32_t get() const { return mCode; }
    const char* getMessage() const { return mMessage; }

private:
    uint32_t mCode = ErrorCode::None;
    const char* mMessage = "";
};

} // namespace bx
