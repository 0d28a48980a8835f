/*
 * Loads, converts, joins and saves the host's frames, held as tightly packed pixels with their
 * size and format. Conversion goes through RGBA: one helper unpacks the source format, the other
 * packs the target, so a new format needs one case in each instead of one for every pair. Joining
 * two frames and saving a PNG both use that conversion first, while raw files are read and written
 * in the frame's own layout. Failures return false with a reason in the error string.
 */
#include "HostImage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <libyuv.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "HostFile.h"
#include "lumora_engine.h"

namespace {

// The decoder takes the file's length as an int.
constexpr uint64_t kMaxImageFileBytes = INT32_MAX;

// The size comparison must come first, or the unsigned subtraction would wrap for a text shorter
// than the suffix. The match is case-sensitive.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// libyuv names formats by their 32-bit word: its ARGB is B,G,R,A in memory,
// ABGR is R,G,B,A and RGB24 is B,G,R.
bool toRgba(const HostFrame& from, uint8_t* rgba) {
    const int w = static_cast<int>(from.width), h = static_cast<int>(from.height);
    const uint8_t* src = from.bytes.data();
    std::vector<uint8_t> bgra;
    switch (from.format) {
    case LUMORA_FORMAT_NV12:
        // The interleaved chroma plane follows the luma plane directly and has the same row
        // length. In a 4x2 frame, luma takes bytes 0 to 7 and chroma bytes 8 to 11.
        return libyuv::NV12ToABGR(src, w, src + size_t(w) * h, w, rgba, w * 4, w, h) == 0;
    case LUMORA_FORMAT_BGR:
    case LUMORA_FORMAT_BGR_ALT:
        // Three-byte pixels take two steps, first widened to B,G,R,A in a scratch buffer and then
        // reordered into the output.
        bgra.resize(size_t(w) * h * 4);
        return libyuv::RGB24ToARGB(src, w * 3, bgra.data(), w * 4, w, h) == 0 &&
               libyuv::ARGBToABGR(bgra.data(), w * 4, rgba, w * 4, w, h) == 0;
    case LUMORA_FORMAT_RGBA:
        std::memcpy(rgba, src, size_t(w) * h * 4);
        return true;
    case LUMORA_FORMAT_BGRA:
        return libyuv::ARGBToABGR(src, w * 4, rgba, w * 4, w, h) == 0;
    default:
        return false;
    }
}

// The target's size and format must be set and its bytes already sized for them, as convertFrame
// does; nothing is allocated here for the result. Going to a three-byte format drops alpha.
bool fromRgba(const uint8_t* rgba, HostFrame& to) {
    const int w = static_cast<int>(to.width), h = static_cast<int>(to.height);
    uint8_t* dst = to.bytes.data();
    std::vector<uint8_t> bgra;
    switch (to.format) {
    case LUMORA_FORMAT_NV12:
        return libyuv::ABGRToNV12(rgba, w * 4, dst, w, dst + size_t(w) * h, w, w, h) == 0;
    case LUMORA_FORMAT_BGR:
    case LUMORA_FORMAT_BGR_ALT:
        bgra.resize(size_t(w) * h * 4);
        return libyuv::ABGRToARGB(rgba, w * 4, bgra.data(), w * 4, w, h) == 0 &&
               libyuv::ARGBToRGB24(bgra.data(), w * 4, dst, w * 3, w, h) == 0;
    case LUMORA_FORMAT_RGBA:
        std::memcpy(dst, rgba, size_t(w) * h * 4);
        return true;
    case LUMORA_FORMAT_BGRA:
        return libyuv::ABGRToARGB(rgba, w * 4, dst, w * 4, w, h) == 0;
    default:
        return false;
    }
}

}  // namespace

bool loadImage(const std::string& path, HostFrame& rgba, std::string& error) {
    std::vector<uint8_t> file;
    if (!readRegularFile(path, kMaxImageFileBytes, file, error)) {
        error = "cannot read image: " + error;
        return false;
    }
    const auto* bytes = file.data();
    // The read limit of INT32_MAX keeps this cast from overflowing.
    const int length = static_cast<int>(file.size());
    int w = 0, h = 0, channels = 0;
    // The header's size is checked before the decoder allocates the pixels.
    if (stbi_info_from_memory(bytes, length, &w, &h, &channels) &&
        (w < 1 || h < 1 || uint32_t(w) > LUMORA_MAX_FRAME_SIDE || uint32_t(h) > LUMORA_MAX_FRAME_SIDE)) {
        error = "cannot read image " + path + ": " + std::to_string(w) + "x" + std::to_string(h) +
                " is beyond the engine's largest side of 16384";
        return false;
    }
    // The last argument asks for four channels whatever the file holds, so the copy below is
    // always w * h * 4 bytes; channels still reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!pixels) {
        error = "cannot read image " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return false;
    }
    rgba.width = static_cast<uint32_t>(w);
    rgba.height = static_cast<uint32_t>(h);
    rgba.format = LUMORA_FORMAT_RGBA;
    rgba.bytes.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool loadRaw(const std::string& path, uint32_t format, uint32_t width, uint32_t height, HostFrame& frame,
             std::string& error) {
    const size_t expected = lumora_frame_byte_count(format, width, height);
    bool tooLarge = false;
    // An oversized file is let through to the next check, so too long and too short give the same
    // message. Other read failures keep the reader's reason.
    if (!readRegularFile(path, expected, frame.bytes, error, &tooLarge) && !tooLarge) {
        return false;
    }
    if (tooLarge || frame.bytes.size() != expected) {
        error = path + " does not hold exactly one frame of that size and format";
        return false;
    }
    frame.width = width;
    frame.height = height;
    frame.format = format;
    return true;
}

// The two frames must be different objects: the target is resized and relabelled before the source
// is read. NV12 shares one chroma pair among 2x2 pixels, hence the even sides when either end uses
// it. On a failed conversion the target has already been changed.
bool convertFrame(const HostFrame& from, uint32_t toFormat, HostFrame& to, std::string& error) {
    if ((from.format == LUMORA_FORMAT_NV12 || toFormat == LUMORA_FORMAT_NV12) &&
        (from.width % 2 != 0 || from.height % 2 != 0)) {
        error = "NV12 needs an even width and height";
        return false;
    }
    std::vector<uint8_t> rgba(size_t(from.width) * from.height * 4);
    to.width = from.width;
    to.height = from.height;
    to.format = toFormat;
    to.bytes.resize(lumora_frame_byte_count(toFormat, to.width, to.height));
    if (!toRgba(from, rgba.data()) || !fromRgba(rgba.data(), to)) {
        error = "pixel conversion failed";
        return false;
    }
    return true;
}

// Both frames must have the same size, since the output size and the row length are taken from the
// left one alone.
bool sideBySide(const HostFrame& left, const HostFrame& right, HostFrame& both, std::string& error) {
    constexpr uint32_t kGap = 8;
    HostFrame a, b;
    if (!convertFrame(left, LUMORA_FORMAT_RGBA, a, error) || !convertFrame(right, LUMORA_FORMAT_RGBA, b, error))
        return false;
    both.width = a.width * 2 + kGap;
    both.height = a.height;
    both.format = LUMORA_FORMAT_RGBA;
    // Filling with 255 makes the gap opaque white, as only the image areas are overwritten. Two
    // frames 100 pixels wide give a row of 208 pixels, with the right image starting at byte 400 +
    // 32 = 432.
    both.bytes.assign(size_t(both.width) * both.height * 4, 255);
    const size_t row = size_t(a.width) * 4;
    for (uint32_t y = 0; y < a.height; ++y) {
        uint8_t* out = &both.bytes[size_t(y) * both.width * 4];
        std::memcpy(out, &a.bytes[y * row], row);
        std::memcpy(out + row + kGap * 4, &b.bytes[y * row], row);
    }
    return true;
}

// The name chooses the output: a path ending in .png is encoded, and any other gets the frame's
// bytes alone, with no header to record size or format.
bool saveFrame(const std::string& path, const HostFrame& frame, std::string& error) {
    if (endsWith(path, ".png")) {
        HostFrame rgba;
        if (!convertFrame(frame, LUMORA_FORMAT_RGBA, rgba, error)) return false;
        const int w = static_cast<int>(rgba.width), h = static_cast<int>(rgba.height);
        if (!stbi_write_png(path.c_str(), w, h, 4, rgba.bytes.data(), w * 4)) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(frame.bytes.data(), 1, frame.bytes.size(), file) == frame.bytes.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here after
    // fwrite reported success. The file is closed after a short write too.
    if (file && std::fclose(file) != 0) {
        error = "cannot write " + path;
        return false;
    }
    if (!ok) error = "cannot write " + path;
    return ok;
}
