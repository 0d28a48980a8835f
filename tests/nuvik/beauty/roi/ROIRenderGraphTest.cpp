// The region-blur graph on GL: its V1 nodes, one face draw per face, and the
// look on the sample photo and on two faces side by side: the scene blurred,
// each face's mesh sharp, and without faces the frame unchanged.
#include "nuvik/beauty/src/roi/ROIRenderGraph.h"

#include <algorithm>
#include <cmath>

#include "nuvik/detector/src/FaceShapeBuilder.h"
#include "nuvik/fusion_engine/src/FrameBufferPool.h"
#include "nuvik/src/FaceAnalyzingManager.h"
#include "tests/nuvik/beauty/shaders/ShaderPassSupport.h"
#include "tests/support/HostFaces.h"

namespace {

using beauty_test::Image;
using fusion::FrameBuffer;
using fusion::FrameBufferPool;

// The sample face moved right by dx, in an image of width x 512.
std::shared_ptr<nuvik::FaceAnalyzingManager> astronautAt(float dx, float width) {
    detector::TrackedFaceRecord record = lumora_test::astronautFace();
    for (auto& point : record.points) point[0] += dx;
    record.box[0] += int32_t(dx);
    return std::make_shared<nuvik::FaceAnalyzingManager>(detector::buildFaceShape(record, 3, 3.0f), width, 512.0f);
}

// Two copies of the photo side by side.
Image sideBySide(const Image& photo) {
    Image out{uint16_t(photo.width * 2), photo.height, {}};
    for (int y = 0; y < photo.height; ++y) {
        for (int copy = 0; copy < 2; ++copy) {
            out.bgra.insert(out.bgra.end(), photo.at(0, y), photo.at(0, y) + size_t(photo.width) * 4);
        }
    }
    return out;
}

// Mean absolute difference of one channel over a square of side 2r + 1.
double meanDifference(const Image& a, const Image& b, int cx, int cy, int r) {
    double sum = 0;
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x, ++n) sum += std::abs(int(a.at(x, y)[1]) - int(b.at(x, y)[1]));
    }
    return sum / n;
}

class ROIRenderGraphTest : public fusion_test::GlRenderTest {
protected:
    // Runs the graph once over image with faces; *frames receives the
    // library frames the run ended.
    Image run(nuvik::ROIRenderGraph& graph, const Image& image, const nuvik::FaceList& faces, uint32_t* frames) {
        FrameBuffer* input =
            FrameBufferPool::getInstance().acquire(image.width, image.height, bgfx::TextureFormat::BGRA8);
        fusion_test::uploadPixels(*input, image.bgra);
        graph.setFaces(faces);
        graph.setInput(input);
        const uint32_t before = bgfx::frame();
        graph.render();
        *frames = bgfx::frame() - before - 1;
        Image out{image.width, image.height, fusion_test::readPixels(*graph.getOutput())};
        return out;
    }
};

TEST_F(ROIRenderGraphTest, BlursTheSceneAndKeepsEachFaceSharp) {
    nuvik::ROIRenderGraph graph(nullptr, "roiGraph");
    EXPECT_EQ(graph.mode(), 1);
    graph.initGraph();
    for (const char* name : {"pass", "roi", "roiBlur"}) EXPECT_NE(graph.findNode(name), nullptr) << name;
    EXPECT_EQ(graph.findNode("roiBlurFator"), nullptr);
    graph.updateGraph();
    ASSERT_TRUE(graph.init());

    const Image photo = beauty_test::readImage(beauty_test::resourcePath("samples/astronaut.png"));
    ASSERT_EQ(photo.width, 512);
    const struct {
        const char* picture;
        Image image;
        nuvik::FaceList faces;
    } cases[] = {
        {"roi-blur-astronaut.png", photo, {astronautAt(0, 512)}},
        {"roi-blur-two-faces.png", sideBySide(photo), {astronautAt(0, 1024), astronautAt(512, 1024)}},
        {nullptr, photo, {}},
    };
    for (const auto& c : cases) {
        uint32_t frames = 0;
        const Image out = run(graph, c.image, c.faces, &frames);
        if (c.faces.empty()) {
            EXPECT_EQ(out.bgra, c.image.bgra) << "no faces: the frame unchanged";
            EXPECT_EQ(frames, 0u) << "and nothing drawn";
            continue;
        }
        ASSERT_TRUE(beauty_test::writeImage(beauty_test::buildTreePath(c.picture), out));
        EXPECT_EQ(frames, 1 + c.faces.size()) << "one blur, then one draw per face";
        for (int copy = 0; copy < int(c.faces.size()); ++copy) {
            const int dx = 512 * copy;
            // Inside the face mesh (cheek, nose, forehead): the photo itself.
            for (auto [x, y] : {std::pair{205, 140}, {228, 130}, {230, 100}}) {
                EXPECT_LT(meanDifference(out, c.image, x + dx, y, 3), 0.5) << c.picture << " face at " << x + dx;
            }
            // The suit's and the flag's detail below and beside the face: blurred.
            for (auto [x, y] : {std::pair{150, 400}, {420, 120}}) {
                EXPECT_GT(meanDifference(out, c.image, x + dx, y, 6), 2.0) << c.picture << " scene at " << x + dx;
            }
        }
    }
}

TEST_F(ROIRenderGraphTest, BlursAlikeAcrossAndDownAndKeepsTheSceneBrightness) {
    nuvik::ROIRenderGraph graph(nullptr, "roiGraph");
    graph.initGraph();
    graph.updateGraph();
    ASSERT_TRUE(graph.init());
    // A wide frame: the photo with its face on the left, a flat grey wall with
    // one bright dot on the right.
    const Image photo = beauty_test::readImage(beauty_test::resourcePath("samples/astronaut.png"));
    Image frame = beauty_test::solidImage(768, 512, 64, 64, 64);
    for (int y = 0; y < 512; ++y) std::copy(photo.at(0, y), photo.at(0, y) + 512 * 4, frame.at(0, y));
    const int dotX = 640, dotY = 256;
    std::fill(frame.at(dotX, dotY), frame.at(dotX, dotY) + 3, uint8_t(255));
    uint32_t frames = 0;
    const Image out = run(graph, frame, {astronautAt(0, 768)}, &frames);

    // The wall away from the dot keeps its grey: the kernel's weights sum to one.
    EXPECT_NEAR(out.at(700, 100)[1], 64, 1);
    EXPECT_NEAR(out.at(560, 450)[1], 64, 1);
    // The dot spreads as far across as down, in pixels, on any frame shape.
    const double wall = out.at(700, 100)[1];
    const auto spread = [&](int stepX, int stepY) {
        double weight = 0, moment = 0;
        for (int d = -12; d <= 12; ++d) {
            const double w = out.at(dotX + d * stepX, dotY + d * stepY)[1] - wall;
            weight += w;
            moment += w * d * d;
        }
        return std::sqrt(moment / weight);
    };
    const double across = spread(1, 0), down = spread(0, 1);
    EXPECT_GT(across, 1.5) << "blurred";
    EXPECT_NEAR(across / down, 1.0, 0.15) << "across " << across << ", down " << down;
}

}  // namespace
