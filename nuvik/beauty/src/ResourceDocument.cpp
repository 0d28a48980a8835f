/*
 * Turns a resource file into a parsed JSON document in up to two parse attempts, both writing into
 * the caller's document.
 */
#include "nuvik/beauty/src/ResourceDocument.h"

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/json/jsonutil.h"
#include "nuvik/base/src/log/FailureLog.h"
#include "nuvik/base/src/resutils.h"

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Not sizeof(kByteOrderMark), which is 4 with the closing zero.
constexpr size_t kByteOrderMarkBytes = 3;

}  // namespace

bool readResourceDocument(const std::string& path, rapidjson::Document& document) {
    const ResourceBytes file = readResourceBytes(getFileReader(), path.c_str(), ResourceContainer::Rzq);
    if (!file) {
        return false;
    }
    // Zero bytes inside stay part of the text; the parse stops at the first one.
    const std::string text(reinterpret_cast<const char*>(file.data()), file.size());
    // A text of exactly the three mark bytes gets no second attempt, as nothing would remain to
    // parse; substr copies the rest only on this path.
    if (jsonutil::parse(text, document) ||
        (text.size() > kByteOrderMarkBytes && text.compare(0, kByteOrderMarkBytes, kByteOrderMark) == 0 &&
         jsonutil::parse(text.substr(kByteOrderMarkBytes), document))) {
        return true;
    }
    FailureLog::instance().report("cannot load document", path, "not JSON");
    return false;
}
