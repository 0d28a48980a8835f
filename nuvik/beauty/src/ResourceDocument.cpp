#include "nuvik/beauty/src/ResourceDocument.h"

#include <cstdint>

#include "nuvik/base/src/json/jsonutil.h"
#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/base/src/resutils.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkBytes = 3;

}  // namespace

bool readResourceDocument(const std::string& path, rapidjson::Document& document) {
    uint32_t size = 0;
    void* data = loadFile(path.c_str(), &size);
    if (data == nullptr) {
        return false;
    }
    // Zero bytes inside the file stay part of the text; the parse stops at the
    // first one.
    const std::string text(static_cast<const char*>(data), size);
    unloadFile(data);
    if (jsonutil::parse(text, document) ||
        (text.size() > kByteOrderMarkBytes && text.compare(0, kByteOrderMarkBytes, kByteOrderMark) == 0 &&
         jsonutil::parse(text.substr(kByteOrderMarkBytes), document))) {
        return true;
    }
    FailureLog::instance().report("cannot load document", path, "not JSON");
    return false;
}
