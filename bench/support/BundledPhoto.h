// The bundled photo and its one face, for benchmarks that lay copies of it
// into a grey frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BundledPhoto {
    // B,G,R,A, side x side.
    std::vector<uint8_t> bgra;
    int side = 0;
    // The face's points and box ([x, y, width, height]) in the photo's pixels.
    std::vector<std::array<float, 2>> points;
    std::array<float, 4> box{};

    // Reads "samples/astronaut.png" and "samples/astronaut.faces.json" from
    // the resource directory; false when either is missing or unreadable.
    bool load(const std::string& resourceDir);
    // Copies the photo into a frame w pixels wide and h high (B,G,R,A) with
    // its top left at x0, y0; rows past the frame's bottom are left out.
    void paste(std::vector<uint8_t>& frame, uint32_t w, uint32_t h, int x0, int y0) const;
};
