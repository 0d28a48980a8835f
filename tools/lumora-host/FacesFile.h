// Tracked faces for the sample host: read from a JSON file whose points, box and
// visibilities are in pixels of the image, and laid out as the engine's
// TrackedFace records in pixels of the engine's detection image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The engine's detection image for a frame: the frame scaled down by 4, or by
// less so that its shorter side keeps 180 pixels.
void detectionImageSize(uint32_t width, uint32_t height, uint32_t& detWidth, uint32_t& detHeight);

// Reads the faces file and fills `records` (LUMORA_TRACKED_FACE_STRIDE bytes
// per face), scaling image pixels to the detection image of a frame of
// frameWidth x frameHeight. Returns the number of faces, or -1 with `error`.
// A file whose "width" and "height" differ from the frame's is scaled to fit
// it, and `warning` (when given) says so and by how much.
int loadTrackedFaces(const std::string& path, uint32_t frameWidth, uint32_t frameHeight,
                     std::vector<uint8_t>& records, std::string& error, std::string* warning = nullptr);
