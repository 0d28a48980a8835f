/*
 * Gathers logger calls in the capture object itself, through a lambda that holds its address. The
 * object must therefore stay in place until its destructor clears the sink, which also ends any
 * other capture's collecting.
 */
#include "tests/support/FrameworkLogCapture.h"

#include "nuvik/base/src/log/Logger.h"

namespace lumora_test {

FrameworkLogCapture::FrameworkLogCapture() {
    Logger::getDefault().setSink([this](int32_t level, const char* file, int32_t line, const char* function,
                                        uint64_t, const char* message) {
        lines_.push_back({level, file, line, function, message});
    });
}

FrameworkLogCapture::~FrameworkLogCapture() { Logger::getDefault().setSink(nullptr); }

size_t FrameworkLogCapture::count(const std::string& text) const {
    size_t n = 0;
    for (const FrameworkLogLine& line : lines_) {
        n += line.message == text;
    }
    return n;
}

}  // namespace lumora_test
