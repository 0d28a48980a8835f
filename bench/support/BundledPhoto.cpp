/*
 * Turns a square PNG and its JSON face description into a tightly packed pixel buffer with
 * landmarks, which paste copies row by row into larger frames; until load succeeds, side is 0 and
 * paste copies nothing.
 */
#include "support/BundledPhoto.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <bimg/decode.h>
#include <bx/allocator.h>
#include <rapidjson/document.h>

#include "libs/json/src/JsonText.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool BundledPhoto::load(const std::string& resourceDir) {
    const std::vector<uint8_t> png = readFile(resourceDir + "/samples/astronaut.png");
    const std::vector<uint8_t> json = readFile(resourceDir + "/samples/astronaut.faces.json");
    rapidjson::Document doc;
    // Checked before decoding, so a failure here has no image to free and leaves the members as
    // they were.
    if (!parseJsonText(doc, reinterpret_cast<const char*>(json.data()), json.size()) || !doc.IsObject() ||
        !doc.HasMember("faces") || !doc["faces"].IsArray() || doc["faces"].Empty()) {
        return false;
    }
    bx::DefaultAllocator allocator;
    bimg::ImageContainer* image =
        bimg::imageParse(&allocator, png.data(), static_cast<uint32_t>(png.size()), bimg::TextureFormat::RGBA8);
    if (image == nullptr) {
        return false;
    }
    // Width alone sets the size, so the photo must be square.
    side = int(image->m_width);
    const auto* rgba = static_cast<const uint8_t*>(image->m_data);
    bgra.resize(size_t(side) * side * 4);
    for (size_t i = 0; i < bgra.size(); i += 4) {
        // Swaps red and blue: 10,20,30,255 becomes 30,20,10,255.
        bgra[i] = rgba[i + 2], bgra[i + 1] = rgba[i + 1], bgra[i + 2] = rgba[i], bgra[i + 3] = rgba[i + 3];
    }
    bimg::imageFree(image);
    const rapidjson::Value& face = doc["faces"][0];
    // Without this, a second load would append to the old points.
    points.clear();
    for (const auto& p : face["points"].GetArray()) points.push_back({p[0].GetFloat(), p[1].GetFloat()});
    for (int i = 0; i < 4; ++i) box[i] = face["box"][i].GetFloat();
    return true;
}

void BundledPhoto::paste(std::vector<uint8_t>& frame, uint32_t w, uint32_t h, int x0, int y0) const {
    for (int y = 0; y < side && y0 + y < int(h); ++y) {
        // With w = 100, x0 = 10 and y0 = 2, the first row lands at byte (2 * 100 + 10) * 4 = 840.
        std::copy_n(&bgra[size_t(y) * side * 4], size_t(side) * 4, &frame[(size_t(y0 + y) * w + x0) * 4]);
    }
}
