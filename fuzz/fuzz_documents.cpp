// Parameter documents: any bytes as a document file (plain JSON, a ".rzq"
// container, a byte-order mark) through readResourceDocument and every
// member of the parsed objects through the typed reads, then through the
// readers of the mesh-item and face-off documents. The first byte picks
// whether the rest is a file as it stands or the content of a sound ".rzq"
// container, so that the parse is reached behind the cipher too.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "nuvik/base/src/encrypt/ResourceCipher.h"
#include "nuvik/base/src/encrypt/ResourceKeys.h"
#include "nuvik/base/src/json/jsonutil.h"
#include "nuvik/beauty/src/ResourceDocument.h"
#include "nuvik/beauty/src/cosmetic/FaceOffDocument.h"
#include "nuvik/beauty/src/face/FaceMeshSingleItem.h"

namespace {

void readEveryMember(const rapidjson::Value& value, int depth) {
    if (depth > 64) {
        return;
    }
    if (value.IsArray()) {
        for (const auto& element : value.GetArray()) readEveryMember(element, depth + 1);
        return;
    }
    if (!value.IsObject()) {
        return;
    }
    for (const auto& member : value.GetObject()) {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        uint32_t integer = 0;
        float number = 0.0f;
        std::string text;
        jsonutil::isArray(value, key.c_str());
        jsonutil::getInt(value, key.c_str(), -1);
        jsonutil::getFloat(value, key.c_str(), -1.0f);
        jsonutil::readInt(value, key.c_str(), &integer, 7);
        jsonutil::readFloat(value, key.c_str(), &number, 7.0f);
        jsonutil::readString(value, key.c_str(), &text, "");
        readEveryMember(member.value, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const uint8_t* body = data + 1;
    size_t length = size - 1;
    uint8_t* container = nullptr;
    if (data[0] != 0) {
        uint32_t containerLength = 0;
        if (!encodeResource(body, uint32_t(length), resourceKey(), &container, &containerLength)) {
            return 0;
        }
        body = container;
        length = containerLength;
    }
    // The reader takes a resource name: hand it an anonymous file.
    static const int fd = memfd_create("document.json", 0);
    if (fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, body, length, 0) == ssize_t(length)) {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        rapidjson::Document document;
        if (readResourceDocument(path, document)) {
            readEveryMember(document, 0);
        }
        const nuvik::FaceMeshSingleItem item(path);
        nuvik::FaceOffParams params{};
        nuvik::readFaceOffDocument(path, params);
    }
    std::free(container);
    return 0;
}
