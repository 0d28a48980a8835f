// The sample host's before and after pictures of the bundled photo, written
// under pictures/ in the build tree for a person to judge, and checked for
// what that person would see: each run changes the face and leaves the rest
// of the picture alone.
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/support/HostFaces.h"

namespace {

using beauty_test::Image;

struct Box {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The largest change of any colour byte inside (or outside) box.
int largestChange(const Image& a, const Image& b, const Box& box, bool inside) {
    int largest = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (box.contains(x, y) != inside) continue;
            for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c])));
        }
    }
    return largest;
}

// Mean absolute change of the colour bytes inside box.
double meanChange(const Image& a, const Image& b, const Box& box) {
    double sum = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
        }
    }
    return sum / (3.0 * (box.x1 - box.x0) * (box.y1 - box.y0));
}

// What a run may change: nothing; the face far more than the rest (the
// smoothing suite works on the whole frame, on whatever looks like skin); or
// the face alone.
enum class Change { kNothing, kMostlyTheFace, kTheFaceAlone };

TEST(HostPicturesTest, EachRunChangesTheFaceAndLeavesTheRest) {
    const std::string samples = beauty_test::resourcePath("samples/");
    const Image photo = beauty_test::readImage(samples + "astronaut.png");
    ASSERT_EQ(photo.width, 512);
    const auto face = lumora_test::astronautFace();
    const Box box{face.box[0], face.box[1], face.box[0] + face.box[2], face.box[1] + face.box[3]};
    // Both cheeks and the nose between the eyes and the mouth; the flag's
    // stars, the helmet and the wall.
    const Box cheeks{200, 110, 250, 130};
    const Box scene[] = {{0, 0, 60, 130}, {300, 380, 480, 500}, {440, 20, 500, 60}};
    const struct {
        const char* picture;
        const char* options;
        Change change;
    } runs[] = {
        {"astronaut-retouch-0.png", "--smooth 0 --tone 0 --sharpen 0", Change::kNothing},
        {"astronaut-retouch-0.5.png", "--smooth 0.5 --tone 0.5 --sharpen 0.5", Change::kMostlyTheFace},
        {"astronaut-retouch-1.0.png", "--smooth 1 --tone 1 --sharpen 1", Change::kMostlyTheFace},
        {"astronaut-reshape.png", "--reshape slim=0.8 --reshape eye-size=0.5 --item basic3=0.5 --frames 3",
         Change::kTheFaceAlone},
        {"astronaut-cosmetic.png",
         "--cosmetic skin=1 --cosmetic wrinkles=1 --cosmetic eyes=1 --cosmetic dark-circles=1 --cosmetic teeth=1 "
         "--frames 3",
         Change::kTheFaceAlone},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.picture);
        const std::string output = beauty_test::buildTreePath(std::string("pictures/") + run.picture);
        std::remove(output.c_str());
        const std::string command = std::string(LUMORA_HOST_TOOL) + " --input " + samples + "astronaut.png --faces " +
                                    samples + "astronaut.faces.json " + run.options + " --output " + output +
                                    " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const Image out = beauty_test::readImage(output);
        ASSERT_EQ(out.bgra.size(), photo.bgra.size());
        switch (run.change) {
        case Change::kNothing:
            EXPECT_TRUE(out.bgra == photo.bgra);
            break;
        case Change::kMostlyTheFace:
            EXPECT_GT(meanChange(photo, out, cheeks), 3.0) << "the face retouched";
            for (const Box& b : scene) {
                EXPECT_GT(meanChange(photo, out, cheeks), 3.0 * meanChange(photo, out, b))
                    << "the scene at " << b.x0 << ", " << b.y0;
            }
            break;
        case Change::kTheFaceAlone:
            EXPECT_GT(meanChange(photo, out, cheeks), 1.0) << "the face changed";
            EXPECT_EQ(largestChange(photo, out, box, false), 0) << "beyond the face's box";
            break;
        }
    }
}

}  // namespace
