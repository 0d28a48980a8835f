// Frames of the sample host: reading images and raw frames, converting between
// R,G,B,A pixels and the host formats, writing the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HostFrame {
    uint32_t width = 0, height = 0;
    uint32_t format = 0;  // a LUMORA_FORMAT_* code
    std::vector<uint8_t> bytes;
};

// A PNG or JPEG file (anything stb_image reads) as R,G,B,A.
bool loadImage(const std::string& path, HostFrame& rgba, std::string& error);
// A raw frame of the given format and size.
bool loadRaw(const std::string& path, uint32_t format, uint32_t width, uint32_t height, HostFrame& frame,
             std::string& error);
// Converts between formats through R,G,B,A.
bool convertFrame(const HostFrame& from, uint32_t toFormat, HostFrame& to, std::string& error);
// The two frames (same size) side by side with a white gap, as R,G,B,A.
bool sideBySide(const HostFrame& left, const HostFrame& right, HostFrame& both, std::string& error);
// Writes a PNG (for a .png path) or the raw bytes.
bool saveFrame(const std::string& path, const HostFrame& frame, std::string& error);
