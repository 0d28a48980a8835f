#include "nuvik/beauty/src/ResourceDocument.h"

#include <cstdint>
#include <cstdlib>

#include "nuvik/base/src/encrypt/ResourceCipher.h"
#include "nuvik/base/src/encrypt/ResourceKeys.h"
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
    // A sound ".rzq" container gives its plain (inflated) bytes; anything
    // else, such as plain JSON, is the text as it stands. Zero bytes inside
    // stay part of the text; the parse stops at the first one.
    uint32_t plainSize = 0;
    uint8_t* plain = decodeResource(static_cast<const uint8_t*>(data), size, resourceKey(), &plainSize);
    const std::string text = plain != nullptr ? std::string(reinterpret_cast<const char*>(plain), plainSize)
                                              : std::string(static_cast<const char*>(data), size);
    std::free(plain);
    unloadFile(data);
    if (jsonutil::parse(text, document) ||
        (text.size() > kByteOrderMarkBytes && text.compare(0, kByteOrderMarkBytes, kByteOrderMark) == 0 &&
         jsonutil::parse(text.substr(kByteOrderMarkBytes), document))) {
        return true;
    }
    FailureLog::instance().report("cannot load document", path, "not JSON");
    return false;
}
