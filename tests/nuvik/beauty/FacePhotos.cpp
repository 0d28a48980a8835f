#include "tests/nuvik/beauty/FacePhotos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "nuvik/detector/src/FaceModelParam.h"
#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/detector/src/LandmarkIndex.h"
#include "tests/support/HostFaces.h"

namespace beauty_test {
namespace {

namespace lm = detector::lm;

struct Pt {
    float x, y;
};

Pt at(const detector::FaceShapePoint& set, int i) { return {set.points[i][0], set.points[i][1]}; }
Pt lerp(Pt a, Pt b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
float dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool insidePolygon(const std::vector<Pt>& outline, float px, float py) {
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Pt& a = outline[i];
        const Pt& b = outline[j];
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

float segmentDistance(Pt p, Pt a, Pt b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = dx * dx + dy * dy;
    const float t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0f, 1.0f) : 0.0f;
    return dist(p, {a.x + dx * t, a.y + dy * t});
}

// Pixels (of an image of width x height, two pixels in from its border so
// that 5x5 measures stay inside) whose centre passes the test, inside the
// bounding box of the given points widened by margin.
template <class Test>
Region collect(const std::string& name, const Image& image, std::vector<Pt> bounds, float margin, Test test) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Pt& p : bounds) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    Region region{name, {}};
    const int lx = std::max(2, int(std::floor(x0 - margin))), ly = std::max(2, int(std::floor(y0 - margin)));
    const int hx = std::min(image.width - 3, int(std::ceil(x1 + margin))),
              hy = std::min(image.height - 3, int(std::ceil(y1 + margin)));
    for (int y = ly; y <= hy; ++y) {
        for (int x = lx; x <= hx; ++x) {
            if (test(Pt{x + 0.5f, y + 0.5f})) region.pixels.push_back({x, y});
        }
    }
    return region;
}

Region polygon(const std::string& name, const Image& image, const std::vector<Pt>& outline) {
    return collect(name, image, outline, 0, [&](Pt p) { return insidePolygon(outline, p.x, p.y); });
}

Region disc(const std::string& name, const Image& image, Pt centre, float radius) {
    return collect(name, image, {centre}, radius, [&](Pt p) { return dist(p, centre) <= radius; });
}

// Within width of the closed outline.
Region band(const std::string& name, const Image& image, const std::vector<Pt>& outline, float width) {
    return collect(name, image, outline, width, [&](Pt p) {
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
            if (segmentDistance(p, outline[j], outline[i]) <= width) return true;
        }
        return false;
    });
}

std::vector<Pt> ring(const detector::FaceShapePoint& set, int first, int count) {
    std::vector<Pt> points;
    for (int i = first; i < first + count; ++i) points.push_back(at(set, i));
    return points;
}

std::vector<Pt> outerLips(const detector::FaceShapePoint& set) {
    std::vector<Pt> o{at(set, lm::MOUTH_CORNER_A)};
    for (int i = lm::UPPER_LIP_OUTER; i < lm::UPPER_LIP_OUTER + lm::EDGE_COUNT; ++i) o.push_back(at(set, i));
    o.push_back(at(set, lm::MOUTH_CORNER_B));
    for (int i = lm::LOWER_LIP_OUTER + lm::EDGE_COUNT - 1; i >= lm::LOWER_LIP_OUTER; --i) o.push_back(at(set, i));
    return o;
}

std::vector<Pt> innerLips(const detector::FaceShapePoint& set) {
    // Upper inner edge B to A, lower inner edge B to A.
    std::vector<Pt> o{at(set, lm::MOUTH_CORNER_A)};
    for (int i = lm::UPPER_LIP_INNER + 2; i >= lm::UPPER_LIP_INNER; --i) o.push_back(at(set, i));
    o.push_back(at(set, lm::MOUTH_CORNER_B));
    for (int i = lm::LOWER_LIP_INNER; i <= lm::LOWER_LIP_INNER + 2; ++i) o.push_back(at(set, i));
    return o;
}

// Luma and the two colour differences (BT.601, 0..255).
std::array<double, 3> ycc(const Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    const double l = luma(image, x, y);
    return {l, 0.564 * (p[0] - l), 0.713 * (p[2] - l)};
}

// Splits skin into what lies within the texture measure's reach of paint and
// the rest. The skin's own colour is the region's median; paint is where the
// colour lies further from it than kPaint of the skin's luma (a smile's fold
// or a nose's shadow beside the cheek lies within half of it), with its soft,
// compressed edge:
// the pixels around it that stay further than kPaintEdge of the luma, looked
// for within kEdgeReach of the region, since paint just beside it reaches
// into its 5x5 measure too.
void leaveOutPaint(const Image& image, Region& skin, Region& paint) {
    constexpr double kPaint = 0.58, kPaintEdge = 0.12;
    constexpr int kReach = 2;  // the 5x5 box's radius
    constexpr int kEdgeReach = 6;
    paint = {skin.name + " paint", {}};
    if (skin.pixels.empty()) return;
    std::array<double, 3> own{};
    for (int c = 0; c < 3; ++c) {
        std::vector<double> channel;
        for (const auto& [x, y] : skin.pixels) channel.push_back(ycc(image, x, y)[size_t(c)]);
        own[size_t(c)] = median(std::move(channel));
    }
    int x0 = image.width, y0 = image.height, x1 = 0, y1 = 0;
    for (const auto& [x, y] : skin.pixels) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    x0 = std::max(0, x0 - kEdgeReach), y0 = std::max(0, y0 - kEdgeReach);
    x1 = std::min(image.width - 1, x1 + kEdgeReach), y1 = std::min(image.height - 1, y1 + kEdgeReach);
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // Distance of each pixel around the region from the skin's own colour,
    // in shares of its luma; grown from the paint's core through its edge.
    std::vector<double> far(size_t(w) * size_t(h));
    std::vector<std::array<int, 2>> grow;
    std::vector<char> painted(far.size(), 0);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const auto v = ycc(image, x, y);
            const size_t i = size_t(y - y0) * size_t(w) + size_t(x - x0);
            far[i] = std::hypot(v[0] - own[0], v[1] - own[1], v[2] - own[2]) / std::max(own[0], 1.0);
            if (far[i] > kPaint) painted[i] = 1, grow.push_back({x, y});
        }
    }
    while (!grow.empty()) {
        const auto [x, y] = grow.back();
        grow.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < x0 || nx > x1 || ny < y0 || ny > y1) continue;
                const size_t i = size_t(ny - y0) * size_t(w) + size_t(nx - x0);
                if (!painted[i] && far[i] > kPaintEdge) painted[i] = 1, grow.push_back({nx, ny});
            }
        }
    }
    const auto nearPaint = [&](int x, int y) {
        for (int dy = -kReach; dy <= kReach; ++dy) {
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= x0 && nx <= x1 && ny >= y0 && ny <= y1 &&
                    painted[size_t(ny - y0) * size_t(w) + size_t(nx - x0)]) {
                    return true;
                }
            }
        }
        return false;
    };
    std::vector<std::array<int, 2>> kept;
    for (const auto& p : skin.pixels) (nearPaint(p[0], p[1]) ? paint.pixels : kept).push_back(p);
    skin.pixels = std::move(kept);
}

PhotoFace placeFace(const std::string& name, const Image& image, const detector::TrackedFaceRecord& record) {
    PhotoFace face;
    face.name = name;
    face.record = record;
    face.shape = detector::buildFaceShape(record, detector::SHAPE_FLAG_95, 3.0f);
    face.set95 = face.shape->find(detector::SHAPE_95);
    const detector::FaceShapePoint& s = *face.set95;
    const float eyes = dist(at(s, lm::EYE_A_CENTRE), at(s, lm::EYE_B_CENTRE));
    const int eyeRings[2] = {lm::EYE_A, lm::EYE_B};
    const int noseEnds[2] = {lm::NOSE_LOWER, lm::NOSE_LOWER_B_END};
    const int contour[2] = {lm::CONTOUR + 4, lm::CONTOUR + 14};
    const int brows[2] = {lm::BROW_A, lm::BROW_B};
    for (int k = 0; k < 2; ++k) {
        const std::string side = k == 0 ? " A" : " B";
        // Between the lower lid, the nose's wing and the jaw's contour.
        const Pt lid = at(s, eyeRings[k] + lm::EYE_LOWER_MID);
        const Pt centre = lerp(lid, lerp(at(s, noseEnds[k]), at(s, contour[k]), 0.5f), 0.55f);
        face.cheeks[k] = disc("cheek" + side, image, centre, 0.13f * eyes);
        face.brows[k] = polygon("brow" + side, image, ring(s, brows[k], lm::BROW_RING_SIZE));
        const auto eyeRing = ring(s, eyeRings[k], lm::EYE_RING_SIZE);
        face.eyes[k] = polygon("eye" + side, image, eyeRing);
        face.eyeBoxes[k] = collect("eye box" + side, image, eyeRing, 2, [](Pt) { return true; });
    }
    const auto outer = outerLips(s), inner = innerLips(s);
    face.mouth = polygon("mouth", image, inner);
    face.lips = collect("lips", image, outer, 0, [&](Pt p) {
        return insidePolygon(outer, p.x, p.y) && !insidePolygon(inner, p.x, p.y);
    });
    face.lipsOutline = band("lips outline", image, outer, 0.04f * eyes);
    // Along the nose's sides and its lower edge.
    std::vector<Pt> nose{at(s, lm::NOSE_SIDE_A)};
    for (const Pt& p : ring(s, lm::NOSE_LOWER, lm::EDGE_COUNT)) nose.push_back(p);
    nose.push_back(at(s, lm::NOSE_SIDE_B));
    face.nose = collect("nose", image, nose, 0.05f * eyes, [&](Pt p) {
        for (size_t i = 1; i < nose.size(); ++i) {
            if (segmentDistance(p, nose[i - 1], nose[i]) <= 0.05f * eyes) return true;
        }
        return false;
    });
    // The cheeks' skin: a disc a little smaller than the cheek's, moved away
    // from the nose's lower end in steps of a fortieth of the eye distance
    // (at most half of it) to the first place where it lies within the jaw's
    // contour, a tenth of the eye distance from the nose's line and 0.06 of
    // it from the lips' outline.
    const std::vector<Pt> jaw = ring(s, lm::CONTOUR, lm::CONTOUR_B_END - lm::CONTOUR + 1);
    const float clear = 0.1f * eyes, lipsClear = 0.06f * eyes, radius = 0.11f * eyes;
    const auto onSkin = [&](Pt p) {
        if (!insidePolygon(jaw, p.x, p.y) || insidePolygon(outer, p.x, p.y)) return false;
        for (size_t i = 1; i < nose.size(); ++i) {
            if (segmentDistance(p, nose[i - 1], nose[i]) <= clear) return false;
        }
        for (size_t i = 0, j = outer.size() - 1; i < outer.size(); j = i++) {
            if (segmentDistance(p, outer[j], outer[i]) <= lipsClear) return false;
        }
        return true;
    };
    for (int k = 0; k < 2; ++k) {
        const Pt from = at(s, noseEnds[k]);
        Pt centre{0, 0};
        for (const auto& [x, y] : face.cheeks[k].pixels) centre.x += x + 0.5f, centre.y += y + 0.5f;
        const float n = float(std::max<size_t>(face.cheeks[k].pixels.size(), 1));
        centre = {centre.x / n, centre.y / n};
        const float away = std::max(dist(centre, from), 1e-3f);
        for (float push = 0; push <= eyes / 2; push += eyes / 40) {
            const Pt c = {centre.x + (centre.x - from.x) / away * push, centre.y + (centre.y - from.y) / away * push};
            // The centre and sixteen points of the rim.
            bool clearOfAll = onSkin(c);
            for (int i = 0; i < 16 && clearOfAll; ++i) {
                const float a = float(i) * 0.3927f;
                clearOfAll = onSkin({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
            }
            if (clearOfAll) {
                face.cheekSkin[k] = disc(face.cheeks[k].name, image, c, radius);
                leaveOutPaint(image, face.cheekSkin[k], face.cheekPaint[k]);
                break;
            }
        }
    }
    // Above the forehead: from the bridge, twice and a half the nose's length up.
    const Pt bridge = at(s, lm::BRIDGE_CENTRE), noseLow = at(s, lm::NOSE_LOWER_CENTRE);
    face.hair = disc("hair", image, lerp(bridge, noseLow, -2.1f), 0.25f * eyes);
    // Beside the face: in the face's own frame (across along the eyes, up
    // toward the brows), each side's edge is its contour's extent or, where
    // the tracker puts a turned face's far contour behind the cheek, its
    // eye's outer corner with the cheek beyond it; the disc lies a quarter of
    // the eye distance past that edge, a third of it below the eyes.
    const Pt eyeA = at(s, lm::EYE_A_CENTRE), eyeB = at(s, lm::EYE_B_CENTRE), chin = at(s, lm::CHIN);
    const Pt middle = lerp(eyeA, eyeB, 0.5f), right = {(eyeB.x - eyeA.x) / eyes, (eyeB.y - eyeA.y) / eyes};
    Pt up = {right.y, -right.x};
    if ((middle.x - chin.x) * up.x + (middle.y - chin.y) * up.y < 0) up = {-up.x, -up.y};
    const auto across = [&](Pt p) { return (p.x - middle.x) * right.x + (p.y - middle.y) * right.y; };
    const float besideRadius = 0.15f * eyes;
    for (int k = 0; k < 2; ++k) {
        const float side = k == 0 ? -1.0f : 1.0f;
        float edge = side * across(at(s, k == 0 ? lm::EYE_A_OUTER : lm::EYE_B_OUTER)) + 0.35f * eyes;
        for (const Pt& p : jaw) edge = std::max(edge, side * across(p));
        const float u = side * (edge + 0.25f * eyes + besideRadius), v = -0.33f * eyes;
        face.besideFace[k] = disc(k == 0 ? "beside face A" : "beside face B", image,
                                  {middle.x + right.x * u + up.x * v, middle.y + right.y * u + up.y * v}, besideRadius);
    }
    return face;
}

FacePhoto loadPhoto(const std::string& name, const std::string& imagePath, const std::string& facesPath) {
    FacePhoto photo;
    photo.name = name;
    photo.image = readImage(imagePath);
    const auto records = lumora_test::facesFromFile(facesPath);
    for (size_t i = 0; i < records.size(); ++i) {
        photo.faces.push_back(placeFace(name + " face " + std::to_string(i), photo.image, records[i]));
    }
    return photo;
}

Region box(const std::string& name, int x0, int y0, int x1, int y1) {
    Region r{name, {}};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) r.pixels.push_back({x, y});
    }
    return r;
}

std::vector<FacePhoto> loadAll() {
    std::vector<FacePhoto> photos;
    photos.push_back(loadPhoto("astronaut", resourcePath("samples/astronaut.png"),
                               resourcePath("samples/astronaut.faces.json")));
    photos.back().background = {box("flag", 0, 0, 80, 240), box("suit", 60, 290, 140, 420),
                                box("wall", 320, 20, 380, 120)};
    const std::string dir = LUMORA_FACE_PHOTO_DIR;
    if (!std::ifstream(dir + "/sample1.jpg")) {
        std::printf("group photos absent (%s): only the bundled photograph is tested\n", dir.c_str());
        return photos;
    }
    for (const char* name : {"sample1", "sample3", "sample4", "sample6"}) {
        photos.push_back(loadPhoto(name, dir + "/" + name + ".jpg", dir + "/" + name + ".faces.json"));
    }
    return photos;
}

}  // namespace

std::vector<nuvik::SkinFace> FacePhoto::skinFaces() const {
    std::vector<nuvik::SkinFace> list;
    for (const PhotoFace& face : faces) {
        const auto& box = face.record.box;
        list.push_back({face.set95->points, float(image.width), float(image.height),
                        {float(box[0]), float(box[1]), float(box[2]), float(box[3])}});
    }
    return list;
}

std::vector<nuvik::SkinPatch> FacePhoto::skin() const {
    // The photographs are B,G,R,A.
    std::vector<nuvik::SkinPatch> skin;
    nuvik::measureSkin(image.bgra.data(), image.width, image.height, image.width * 4u, 2, skinFaces(), skin);
    return skin;
}

const std::vector<FacePhoto>& facePhotos() {
    static const std::vector<FacePhoto> photos = loadAll();
    return photos;
}

Region towardContour(const Image& image, const PhotoFace& face, int side, float t, float radius) {
    const detector::FaceShapePoint& s = *face.set95;
    const Pt corner = at(s, side ? lm::EYE_B_OUTER : lm::EYE_A_OUTER);
    const Pt contour = at(s, lm::CONTOUR + (side ? 16 : 2));
    return disc(side ? "strands B" : "strands A", image, lerp(corner, contour, t),
                radius * dist(at(s, lm::EYE_A_CENTRE), at(s, lm::EYE_B_CENTRE)));
}

double luma(const Image& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return 0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0];
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double fineTexture(const Image& image, const Region& region) {
    double sum = 0;
    for (const auto& [x, y] : region.pixels) {
        double mean = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) mean += luma(image, x + dx, y + dy);
        }
        sum += std::abs(luma(image, x, y) - mean / 25);
    }
    return region.pixels.empty() ? 0 : sum / double(region.pixels.size());
}

double gradient(const Image& image, const Region& region) {
    double sum = 0;
    for (const auto& [x, y] : region.pixels) {
        sum += std::abs(luma(image, x + 1, y) - luma(image, x, y)) + std::abs(luma(image, x, y + 1) - luma(image, x, y));
    }
    return region.pixels.empty() ? 0 : sum / double(region.pixels.size());
}

void paint(Image& image, const Region& region, uint8_t r, uint8_t g, uint8_t b) {
    for (const auto& [x, y] : region.pixels) {
        uint8_t* p = image.at(x, y);
        p[0] = b, p[1] = g, p[2] = r;
    }
}

}  // namespace beauty_test

namespace beauty_test {

FaceBox faceBox(const Image& image, const PhotoFace& face) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < detector::lm::SHARED_COUNT; ++i) {
        x0 = std::min(x0, face.set95->points[i][0]), x1 = std::max(x1, face.set95->points[i][0]);
        y0 = std::min(y0, face.set95->points[i][1]), y1 = std::max(y1, face.set95->points[i][1]);
    }
    const float mx = (x1 - x0) / 3, my = (y1 - y0) / 3;
    return {std::max(0, int(x0 - mx)), std::max(0, int(y0 - my)), std::min(int(image.width), int(x1 + mx)),
            std::min(int(image.height), int(y1 + my))};
}

Image faceCrop(const Image& image, const PhotoFace& face, int scale) {
    const auto [left, top, right, bottom] = faceBox(image, face);
    Image out;
    out.width = uint16_t((right - left) * scale);
    out.height = uint16_t((bottom - top) * scale);
    out.bgra.resize(size_t(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            std::copy_n(image.at(left + x / scale, top + y / scale), 4, out.at(x, y));
        }
    }
    return out;
}

Image difference(const Image& before, const Image& after, int gain) {
    Image out = before;
    for (size_t i = 0; i < out.bgra.size(); ++i) {
        out.bgra[i] = i % 4 == 3 ? 255 : uint8_t(std::min(255, std::abs(int(after.bgra[i]) - int(before.bgra[i])) * gain));
    }
    return out;
}

void writeFaceViews(const std::string& folder, const std::string& prefix, const FacePhoto& photo,
                    const Image& after) {
    const Image diff = difference(photo.image, after, 4);
    for (const PhotoFace& face : photo.faces) {
        std::string name = face.name;
        std::replace(name.begin(), name.end(), ' ', '-');
        writeImage(folder + "/" + name + "-before.png", faceCrop(photo.image, face, 3));
        writeImage(folder + "/" + name + "-" + prefix + ".png", faceCrop(after, face, 3));
        writeImage(folder + "/" + name + "-" + prefix + "-diff.png", faceCrop(diff, face, 3));
    }
}

}  // namespace beauty_test
