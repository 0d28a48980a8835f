// landmark-overlay: reads an image and a faces file (the sample host's JSON:
// points, visibilities and box in image pixels) and writes a PNG with both
// landmark sets drawn over the image, coloured by group:
//   contour yellow, brows orange, eyes cyan, nose green, lips magenta,
//   upper face white, 95-point 90..94 blue; 165-point 90..164 red, its nose
//   frame 99..106 dark red.
// With --host it draws instead the host's 94 points of the first face, each
// labelled with its index, on the face enlarged: the README's picture of the
// layout (points the engine does not read in grey).
// Usage: landmark-overlay [--host] IMAGE FACES.json OUT.png
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

#include "libs/json/src/JsonText.h"
#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"

namespace {

namespace lm = detector::lm;

struct Colour {
    uint8_t r, g, b;
};

// Pixels are four bytes each, row after row without padding. rgba must hold width * height * 4
// bytes before dot is called, since dot checks its position against width and height and not
// against the vector.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // A filled square of side 2 * radius + 1 around (x, y).
    void dot(float x, float y, int radius, Colour c) {
        // Adding 0.5 and truncating rounds a coordinate of 0 or more to the nearest pixel: 10.4
        // gives 10 and 10.6 gives 11.
        const int cx = static_cast<int>(x + 0.5f), cy = static_cast<int>(y + 0.5f);
        for (int py = cy - radius; py <= cy + radius; ++py) {
            for (int px = cx - radius; px <= cx + radius; ++px) {
                // Clipping is done for each pixel, so a dot on the border keeps its inner part and
                // one wholly outside draws nothing.
                if (px >= 0 && py >= 0 && px < width && py < height) {
                    uint8_t* p = &rgba[(size_t(py) * width + px) * 4];
                    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
                }
            }
        }
    }
};

// The tests run in index order and the first match wins, so each relies on the ones above and on
// the lm constants ascending. CONTOUR_B_END and NOSE_TIP are the last index of their group, hence
// <=; the other bounds are the first index of the next group, hence <.
Colour shared95Colour(int i) {
    if (i <= lm::CONTOUR_B_END) return {255, 230, 0};
    if (i < lm::EYE_A) return {255, 140, 0};
    if (i < lm::BRIDGE_A) return {0, 230, 255};
    if (i <= lm::NOSE_TIP) return {0, 220, 60};
    if (i < lm::BRIDGE_CENTRE) return {255, 0, 200};
    return {255, 255, 255};
}

// Host index groups, as the public header lists them.
Colour hostColour(int i) {
    if (i == 34 || i == 44 || i >= detector::host::COPIED) return {150, 150, 150};
    if (i < detector::host::EYE_A_RING) return {255, 140, 0};
    if (i < detector::host::NOSE_TIP) return {0, 230, 255};
    if (i < detector::host::LIP_CORNER_A) return {0, 220, 60};
    if (i < detector::host::CONTOUR) return {255, 0, 200};
    if (i < detector::host::EYE_A_CENTRE_VISIBILITY) return {255, 230, 0};
    return {255, 255, 255};
}

// Digits 0-9 as 3x5 bitmaps, rows top down, bit 2 the left column.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The image region around a box, enlarged `scale` times (nearest pixel).
Canvas enlarge(const Canvas& source, int x0, int y0, int w, int h, int scale) {
    Canvas out;
    out.width = w * scale;
    out.height = h * scale;
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int sx = std::clamp(x0 + x / scale, 0, source.width - 1);
            const int sy = std::clamp(y0 + y / scale, 0, source.height - 1);
            const uint8_t* p = &source.rgba[(size_t(sy) * source.width + sx) * 4];
            uint8_t* q = &out.rgba[(size_t(y) * out.width + x) * 4];
            // Dimmed, so that the labels stand out.
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(p[c] * 3 / 5);
            q[3] = 255;
        }
    }
    return out;
}

void label(Canvas& canvas, int x, int y, int number, int pixel, Colour c) {
    const std::string text = std::to_string(number);
    for (size_t k = 0; k < text.size(); ++k) {
        const uint8_t* glyph = kDigits[text[k] - '0'];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (glyph[row] & (4 >> col)) {
                    const int px = x + (int(k) * 4 + col) * pixel, py = y + row * pixel;
                    for (int dy = 0; dy < pixel; ++dy)
                        for (int dx = 0; dx < pixel; ++dx) canvas.dot(float(px + dx), float(py + dy), 0, c);
                }
            }
        }
    }
}

// The host's points of one face, labelled, on the face enlarged.
Canvas hostLayout(const Canvas& photo, const detector::TrackedFaceRecord& face) {
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int i = 0; i < detector::host::COUNT; ++i) {
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], face.points[i][k]);
            hi[k] = std::max(hi[k], face.points[i][k]);
        }
    }
    const int margin = 10, scale = 8;
    const int x0 = int(lo[0]) - margin, y0 = int(lo[1]) - margin;
    Canvas out = enlarge(photo, x0, y0, int(hi[0] - lo[0]) + 2 * margin, int(hi[1] - lo[1]) + 2 * margin, scale);
    for (int i = 0; i < detector::host::COUNT; ++i) {
        const float x = (face.points[i][0] - float(x0)) * scale, y = (face.points[i][1] - float(y0)) * scale;
        out.dot(x, y, 3, hostColour(i));
        label(out, int(x) + 5, int(y) - 12, i, 2, hostColour(i));
    }
    return out;
}

bool readFaces(const std::string& path, std::vector<detector::TrackedFaceRecord>& faces) {
    rapidjson::Document doc;
    parseJsonFile(doc, path);
    if (!doc.IsObject() || !doc.HasMember("faces") || !doc["faces"].IsArray()) {
        return false;
    }
    for (const auto& f : doc["faces"].GetArray()) {
        detector::TrackedFaceRecord face{};
        if (!f.HasMember("points") || f["points"].Size() < unsigned(detector::host::COUNT)) {
            return false;
        }
        for (int i = 0; i < detector::host::COUNT; ++i) {
            face.points[i][0] = f["points"][i][0].GetFloat();
            face.points[i][1] = f["points"][i][1].GetFloat();
            face.visibilities[i] = f.HasMember("visibilities") ? f["visibilities"][i].GetFloat() : 1.0f;
        }
        faces.push_back(face);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool host = argc == 5 && std::string(argv[1]) == "--host";
    if (host) {
        ++argv;
        --argc;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s [--host] IMAGE FACES.json OUT.png\n", argv[0]);
        return 2;
    }
    Canvas canvas;
    int channels = 0;
    uint8_t* pixels = stbi_load(argv[1], &canvas.width, &canvas.height, &channels, 4);
    std::vector<detector::TrackedFaceRecord> faces;
    if (!pixels || !readFaces(argv[2], faces)) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
        stbi_image_free(pixels);
        return 1;
    }
    canvas.rgba.assign(pixels, pixels + size_t(canvas.width) * canvas.height * 4);
    stbi_image_free(pixels);

    if (host && !faces.empty()) {
        canvas = hostLayout(canvas, faces.front());
        faces.clear();
    }
    const detector::FaceModelParam param;
    for (const auto& face : faces) {
        const auto shape = detector::buildFaceShape(face, param.shapeFlags, param.shapeSpread);
        const auto& p165 = shape->find(detector::SHAPE_165)->points;
        for (int i = detector::lm165::TEMPLE_A; i < detector::lm165::COUNT; ++i) {
            const bool frame = i >= detector::lm165::FRAME && i < detector::lm165::FRAME + detector::lm165::FRAME_SIZE;
            canvas.dot(p165[i][0], p165[i][1], 1, frame ? Colour{150, 0, 0} : Colour{255, 40, 40});
        }
        const auto& p95 = shape->find(detector::SHAPE_95)->points;
        for (int i = 0; i < detector::lm95::COUNT; ++i) {
            canvas.dot(p95[i][0], p95[i][1], 1, i < lm::SHARED_COUNT ? shared95Colour(i) : Colour{60, 90, 255});
        }
    }
    if (!stbi_write_png(argv[3], canvas.width, canvas.height, 4, canvas.rgba.data(), canvas.width * 4)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
