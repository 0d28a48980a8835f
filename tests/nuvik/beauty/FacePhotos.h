// Real faces for the effect tests: the bundled photograph and, where the
// shared test data is present (../shared/testdata/faces), every face of the
// group photographs, each with its landmark sets and regions taken from its
// landmarks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nuvik/beauty/src/SkinReference.h"
#include "nuvik/detector/src/FaceShape.h"
#include "nuvik/detector/src/TrackedFaceRecord.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"

namespace beauty_test {

// Pixels of a photograph (x, y), each listed once.
struct Region {
    std::string name;
    std::vector<std::array<int, 2>> pixels;
};

struct PhotoFace {
    std::string name;  // "sample4 face 2"
    detector::TrackedFaceRecord record;  // as the detector found it, image pixels
    std::shared_ptr<detector::FaceShape> shape;
    const detector::FaceShapePoint* set95 = nullptr;
    Region cheeks[2];
    // Each cheek's skin clear of the nose's wing and the lips (the cheek's
    // disc moved off them, inside the jaw's contour): where a turned face's
    // far cheek or a rolled face puts the disc on the nose's side, its
    // texture is the nose's, not the cheek's. Empty where no such place is
    // found (a far cheek hidden behind the nose).
    // Paint on it (make-up dots and marks, a stone worn on the cheek) is left
    // out: pixels far from the cheek's own skin colour with their soft edge,
    // widened by the 5x5 reach of fineTexture; cheekPaint holds what was left
    // out.
    Region cheekSkin[2];
    Region cheekPaint[2];
    Region lips;       // between the outer and the inner lip edges
    Region mouth;      // inside the inner lip edges
    Region brows[2];
    Region eyes[2];    // inside the eye rings
    Region eyeBoxes[2];  // the rings with their lash lines
    Region nose;       // the lower nose and its sides
    Region lipsOutline;  // a band along the outer lip edge
    Region hair;       // above the forehead, beside the face's top
    // Beside each side of the face, a little below the eyes, clear of the
    // jaw's contour and of the cheek a turned face shows past it: hair
    // strands hanging there, or the background.
    Region besideFace[2];
};

struct FacePhoto {
    std::string name;
    Image image;
    std::vector<PhotoFace> faces;
    std::vector<Region> background;  // regions without skin or hair

    std::vector<nuvik::SkinFace> skinFaces() const;
    // Each face's skin as the engine measures it on this photograph.
    std::vector<nuvik::SkinPatch> skin() const;
};

// The bundled photograph first, then the group photographs when present (a
// message says when they are absent).
const std::vector<FacePhoto>& facePhotos();

// A disc of radius share of the eye distance, share t of the way from the
// outer corner of side's eye (0 A, 1 B) to its contour at the cheek's
// height: where a turned face's far contour lies on hair, strands hang there.
Region towardContour(const Image& image, const PhotoFace& face, int side, float t, float radius);

double luma(const Image& image, int x, int y);
// The middle value (the upper one of an even count); values not empty.
double median(std::vector<double> values);
// Mean absolute deviation of luma from its 5x5 box mean: the fine texture.
double fineTexture(const Image& image, const Region& region);
// Mean absolute horizontal plus vertical step of luma.
double gradient(const Image& image, const Region& region);
// The region with every pixel's colour drawn, for looking at regions.
void paint(Image& image, const Region& region, uint8_t r, uint8_t g, uint8_t b);

}  // namespace beauty_test

namespace beauty_test {

// The part of image around a face: its landmarks' box widened by a third,
// inside the image (right and bottom exclusive).
struct FaceBox {
    int left, top, right, bottom;
};
FaceBox faceBox(const Image& image, const PhotoFace& face);
// That part of image enlarged scale times by repeating pixels, for looking
// at an effect.
Image faceCrop(const Image& image, const PhotoFace& face, int scale);
// |after - before| per channel times gain, on black.
Image difference(const Image& before, const Image& after, int gain);
// Writes before, after and their x4 difference around every face at 3x into
// folder (under /tmp), named prefix + face name; for looking, not asserting.
void writeFaceViews(const std::string& folder, const std::string& prefix, const FacePhoto& photo,
                    const Image& after);

}  // namespace beauty_test
