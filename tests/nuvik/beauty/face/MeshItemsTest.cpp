// The mesh items without pixels (the layer on Noop): item documents from a
// temporary resource root, item strengths, batching, the records of one pass
// and the fades.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/log/Logger.h"
#include "nuvik/beauty/src/face/FaceAdjustMeshRenderer.h"
#include "nuvik/beauty/src/face/MeshItemMath.h"
#include "nuvik/fusion_engine/src/renderer/Vec4Parameter.h"
#include "tests/nuvik/beauty/face/ReshapeFaces.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"
#include "tests/support/FailureCapture.h"
#include "tests/support/FrameworkLogCapture.h"

namespace nuvik {
namespace {

using Renderer = FaceAdjustMeshRenderer;

// Each test gets an empty directory of its own as the read root and fills it through writeItem
// before anything loads from it. Loading goes through the ResourceManager singleton, so the root
// set here holds for the whole process until TearDown resets it.
class MeshItemsTest : public fusion_test::NoopRenderTest {
protected:
    void SetUp() override {
        NoopRenderTest::SetUp();
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the six X characters.
        char pattern[] = "/tmp/lumora-items-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ResourceManager::getInstance().setReadRoot(dir_);
        // std::ofstream creates no directories, so without this folder writeItem would write
        // nothing and report nothing.
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/FilterResource/realtimefaceedit'").c_str()), 0);
    }
    void TearDown() override {
        // The singleton outlives the fixture; left as it is, its root would name a directory that
        // the next line deletes.
        ResourceManager::getInstance().setReadRoot("");
        ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
        NoopRenderTest::TearDown();
    }
    void writeItem(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is
        // complete on disk before a test loads it. Writing the same name again replaces the old
        // text.
        std::ofstream(dir_ + "/FilterResource/realtimefaceedit/" + name + ".rzq") << text;
    }
    std::string dir_;
};

// The list elements without brackets: many(2) gives two equal objects with one comma between them.
std::string many(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += i ? R"(,{"distortion": 2})" : R"({"distortion": 2})";
    return text;
}

TEST_F(MeshItemsTest, DocumentsGiveTheirDistortions) {
    const struct {
        const char* what;
        std::string text;
        size_t count;
        // Whether the framework log gets a parse error, which only text that isn't JSON causes. A
        // root array does parse, so it is heard in the failure log alone.
        bool logged;
        const char* heard;  // the failure log's line, once
    } cases[] = {
        {"one object", R"({"distortionList": [{"distortion": 2, "position": 9, "radius": 40, "strength": 0.5}]})", 1, false, nullptr},
        {"non-objects skipped", R"({"distortionList": [1, "x", [], {"distortion": 3}, null]})", 1, false, nullptr},
        {"100 objects", R"({"distortionList": [)" + many(100) + "]}", 100, false, nullptr},
        {"100000 objects", R"({"distortionList": [)" + many(100000) + "]}", 100, false,
         "more than 100 distortions, only the first 100 are read"},
        {"no list", R"({"other": []})", 0, false, "no \"distortionList\" array"},
        {"list not an array", R"({"distortionList": {}})", 0, false, "no \"distortionList\" array"},
        {"not JSON", "distortionList", 0, true, "not JSON"},
        {"a root array", "[{}]", 0, false, "no \"distortionList\" array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeItem("doc", c.text);
        lumora_test::FrameworkLogCapture log;
        lumora_test::FailureCapture failures;
        const std::string path = "FilterResource/realtimefaceedit/doc.rzq";
        // Two loads tell the two logs apart: the framework log repeats its line on each load, the
        // failure log has its line once.
        for (int load = 0; load < 2; ++load) {
            FaceMeshSingleItem item(path);
            EXPECT_EQ(item.distortions.size(), c.count);
        }
        EXPECT_EQ(log.count("parse file err: " + path), c.logged ? 2u : 0u);
        ASSERT_EQ(failures.messages().size(), c.heard ? 1u : 0u);
        if (c.heard) {
            EXPECT_NE(failures.messages()[0].find(c.heard), std::string::npos) << failures.messages()[0];
        }
    }
    // The file still holds the table's last case, the root array, so the item is empty and index 0
    // gives a null result.
    const auto d = FaceMeshSingleItem("FilterResource/realtimefaceedit/doc.rzq").getDistortion(0);
    EXPECT_EQ(d, nullptr);
    writeItem("doc", cases[0].text);
    const auto first = FaceMeshSingleItem("FilterResource/realtimefaceedit/doc.rzq").getDistortion(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->distortion, 2);
    EXPECT_EQ(first->position, 9);
    EXPECT_EQ(first->radius, 40.0f);
    // The document's "strength" arrives as currentStrength. It has no second strength and no
    // offsets, so those read kUnset and 0.
    EXPECT_EQ(first->currentStrength, 0.5f);
    EXPECT_EQ(first->secondStrength, FaceMetaDistortion::kUnset);
    EXPECT_EQ(first->dx, 0.0f);
    // Every member read from its own name (no shipped document has the offsets).
    writeItem("doc", R"({"distortionList": [{"distortion": 4, "position": 44, "direction": 54, "radius": 30,
        "strength": 0.25, "dx": 3, "dy": -7, "targetDx": 11, "targetDy": -13}]})");
    const auto all = FaceMeshSingleItem("FilterResource/realtimefaceedit/doc.rzq").getDistortion(0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->direction, 54);
    EXPECT_EQ(all->dx, 3.0f);
    EXPECT_EQ(all->dy, -7.0f);
    EXPECT_EQ(all->targetDx, 11.0f);
    EXPECT_EQ(all->targetDy, -13.0f);
}

TEST_F(MeshItemsTest, ItemStrengthsReachTheWorkingCopies) {
    writeItem("basic3", R"({"distortionList": [{"distortion": 2, "strength": 0.5}]})");
    writeItem("duanlian", R"({"distortionList": [{"distortion": 1, "direction": 270, "strength": 0.4}]})");
    // Broken on purpose: init must still succeed, and the item stays in the list as an empty one
    // so that the indices of the others don't shift.
    writeItem("dayan", "{");
    Renderer renderer(nullptr, "faceAdjustMesh");
    // Item 0 is basic3, 1 is duanlian and 2 is dayan, in every call that takes or returns an index
    // here.
    renderer.setItemStrength(0, 0.2f);  // before init: kept and applied on loading
    {
        lumora_test::FrameworkLogCapture log;
        ASSERT_TRUE(renderer.init());
        EXPECT_EQ(log.count("parse file err: FilterResource/realtimefaceedit/dayan.rzq"), 2u);
    }
    const auto basic = renderer.workingItems()[0]->getDistortion(0);
    // The document's 0.5 times the item strength 0.2.
    EXPECT_FLOAT_EQ(basic->currentStrength, 0.1f);
    // The second strength goes through basicStrengthCurve first: 0.2 becomes 0.125, and 0.125 *
    // 0.5 = 0.0625. With 0.7 below, the curve gives 0.625 and the product is 0.3125.
    EXPECT_FLOAT_EQ(basic->secondStrength, 0.0625f);
    renderer.setBasic3Strength(0.7f, false);
    // Read through the pointer fetched before the call, so a new strength has to change the
    // working copy in place and not replace it.
    EXPECT_FLOAT_EQ(basic->secondStrength, 0.3125f);
    renderer.setBasic3Strength(0.7005f, false);
    EXPECT_FLOAT_EQ(renderer.itemStrengths()[0], 0.7f) << "a change below 0.001 is ignored";
    // The same value as before, 0.0005 away from the stored one, but true makes the renderer take
    // it despite the small step.
    renderer.setBasic3Strength(0.7005f, true);
    EXPECT_FLOAT_EQ(renderer.itemStrengths()[0], 0.7005f);

    const auto short_ = renderer.workingItems()[1]->getDistortion(0);
    EXPECT_EQ(short_->currentStrength, 0.0f) << "loaded items start at 0";
    // The working copy showed 0 although the document says 0.4; strength 1 brings back the
    // document's full value.
    renderer.setItemStrength(1, 1.0f);
    EXPECT_FLOAT_EQ(short_->currentStrength, 0.4f);
    EXPECT_EQ(short_->direction, 270);
    EXPECT_TRUE(renderer.workingItems()[2]->distortions.empty());

    renderer.release();
    ASSERT_TRUE(renderer.init());
    // The item is fetched again, because short_ belongs to the list from before the release.
    EXPECT_FLOAT_EQ(renderer.workingItems()[1]->getDistortion(0)->currentStrength, 0.4f)
        << "strengths survive a release and init";
}

TEST_F(MeshItemsTest, ActiveDistortionsAreCutIntoBatchesOfThirty) {
    const struct {
        int active, idle;
        std::vector<size_t> batches;  // sizes; empty: none
    } cases[] = {{0, 5, {}}, {10, 3, {10}}, {30, 0, {30}}, {31, 2, {30, 1}}, {60, 0, {30, 30}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        auto item = std::make_shared<FaceMeshSingleItem>();
        for (int i = 0; i < c.active + c.idle; ++i) {
            item->distortions.push_back(std::make_shared<FaceMetaDistortion>());
            // 0.0009 is not 0 but still counts as idle, so batching has to drop it.
            item->distortions.back()->currentStrength = i < c.active ? 0.5f : 0.0009f;
        }
        // Two empty items accompany the filled one. They must vanish as well, since the list ends
        // up with as many items as there are batches: 31 active give 30 and 1, and none active
        // give an empty list.
        Renderer::ItemList list = {item, std::make_shared<FaceMeshSingleItem>(), std::make_shared<FaceMeshSingleItem>()};
        Renderer::batchItems(list);
        ASSERT_EQ(list.size(), c.batches.size());
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->distortions.size(), c.batches[i]);
        // The lists hold shared pointers, so equality asks for the very same item objects and not
        // merely for equal contents.
        const Renderer::ItemList again = list;
        Renderer::batchItems(list);
        EXPECT_EQ(list, again) << "batching a batched list changes nothing";
    }
    // 61 active distortions would need three batches: the items stay as they are.
    Renderer::ItemList three;
    for (int k = 0; k < 3; ++k) {
        three.push_back(std::make_shared<FaceMeshSingleItem>());
        // The third item gets one fewer: 21 + 21 + 20 = 62 active distortions, more than the 60
        // that two full batches hold.
        for (int i = 0; i < 21 - (k == 2); ++i) {
            three.back()->distortions.push_back(std::make_shared<FaceMetaDistortion>());
            three.back()->distortions.back()->currentStrength = 1.0f;
        }
    }
    const Renderer::ItemList before = three;
    Renderer::batchItems(three);
    // Compares pointers again, so the three original items must still be there, in their order.
    EXPECT_EQ(three, before);
}

TEST_F(MeshItemsTest, RecordsOfOnePass) {
    // Empty documents are enough for init; the distortions under test come from the batch built by
    // hand below.
    writeItem("basic3", "{}");
    writeItem("duanlian", "{}");
    writeItem("dayan", "{}");
    Renderer renderer(nullptr, "faceAdjustMesh");
    ASSERT_TRUE(renderer.init());
    const auto face = reshape_test::faceHistory(reshape_test::photoFace(), 512, 512);
    const FaceDetectorFeature& feature = *face->getLatestFeature();
    FaceMeshSingleItem batch;
    const auto add = [&](int kind, int position, float radius, float strength) {
        auto d = std::make_shared<FaceMetaDistortion>();
        d->distortion = kind;
        d->position = position;
        d->radius = radius;
        d->currentStrength = strength;
        batch.distortions.push_back(d);
    };
    add(2, 44, 75, 0.5f);
    add(0, 44, 75, 0.5f);  // no kind: zeros, but counted
    add(1, 200, 75, 0.5f);  // a landmark beyond the set: the point (0, 0)
    face->getLatestFeature()->shape->yaw = 0.0f;
    // Writes one record of eight floats per distortion, in batch order: the first at 0 to 7, the
    // second at 8 to 15, the third from 16.
    renderer.prepareMeshPass(batch, feature, 0.5f);
    const float* r = renderer.itemUniforms();
    const detector::PointPair* p = feature.getLandmarks(detector::SHAPE_95);
    // The distance between points 0 and 18 of the 95-point set, in pixels of the 512-wide image.
    // The expected radius scales with it.
    const float faceW = std::hypot(p[18][0] - p[0][0], p[18][1] - p[0][1]);
    EXPECT_EQ(r[0], 2.0f);
    // Positions run from -1 to 1 across the image: x = 256 of 512 would give 2 * 256 / 512 - 1 =
    // 0.
    EXPECT_FLOAT_EQ(r[2], 2 * p[44][0] / 512 - 1);
    EXPECT_FLOAT_EQ(r[4], faceW * 75 / 512 / 375) << "yaw 0: D = 2.5 leaves the radius as it is";
    EXPECT_EQ(r[6], 2.5f);
    // The unknown kind keeps its slot as zeros, so the record after it isn't moved forward.
    for (int i = 8; i < 16; ++i) EXPECT_EQ(r[i], 0.0f);
    // Index 2 of the third record, its x: the substitute point at 0 gives 2 * 0 / 512 - 1 = -1.
    EXPECT_FLOAT_EQ(r[18], -1.0f);
    const auto* count = dynamic_cast<const fusion::Vec4Parameter*>(renderer.meshPass().findParameter("u_itemCount"));
    ASSERT_NE(count, nullptr);
    // Counts the zeroed record too; with 2 the third distortion would fall outside the count.
    EXPECT_EQ(count->values()[0], 3.0f);
}

TEST(MeshItemMathTest, RecordsCurveAndFades) {
    float record[8];
    // Filled with 9 so that the zeros checked next must have been written and can't be left over.
    std::fill(record, record + 8, 9.0f);
    writeItemRecord(record, 2, 0.5f, 0.1f, 0.2f, 0.3f, 0.0f, 0.0f);
    for (float v : record) EXPECT_EQ(v, 0.0f) << "D = 0 gives no infinite radius";
    writeItemRecord(record, 3, 0.5f, 0.1f, 0.2f, 0.3f, 0.0f, 5.0f);
    // Agrees with a radius scaled by 2.5 / D: 0.3 * 2.5 / 5 = 0.15.
    EXPECT_FLOAT_EQ(record[4], 0.15f);

    const struct {
        float v, curve;
    } curve[] = {{0.0f, 0.0f}, {0.2f, 0.125f}, {0.4f, 0.25f}, {0.7f, 0.625f}, {1.0f, 1.0f}, {1.5f, 1.5f}};
    // The samples rise by 0.625 per unit up to 0.4 and by 1.25 from there to 1. Beyond 1 the input
    // comes back unchanged: 1.5 gives 1.5, where the steeper slope would give 1.625.
    for (const auto& c : curve) EXPECT_NEAR(basicStrengthCurve(c.v), c.curve, 1e-6f) << c.v;

    // An angle of about 47.9 degrees, so the tangent is a little above 1.
    const float tanTurn = std::tan(0.8353981f);
    const struct {
        int position;
        float tanYaw, tanPitch, factor;
    } fades[] = {{12, tanTurn, 0, 0.41220f}, {5, tanTurn, 0, 1.0f}, {3, -tanTurn, 0, 0.41220f},
                 {9, 0, -tanTurn, 0.64625f}, {20, tanTurn, -tanTurn, 1.0f}, {9, 0.3f, 0, 1.0f}};
    // The direction decides: position 12 fades at a positive yaw, 3 at a negative one and 9 at a
    // negative pitch. Position 5 keeps 1 at the yaw that fades 12, position 20 keeps 1 when both
    // angles are large, and 9 keeps 1 at a small yaw.
    for (const auto& f : fades) {
        EXPECT_NEAR(angleFadeFactor(f.position, f.tanYaw, f.tanPitch, 0.4f), f.factor, 1e-4f) << f.position;
    }

    FaceDetectorFeature feature(200, 100);
    feature.box.width = 400;
    const struct {
        float x, y, fade;
    } edges[] = {{100, 50, 1.0f}, {0, 50, 0.0f}, {7.5f, 50, 0.5f}, {100, 97, 0.2f}};
    // The fade is the distance to the nearest image edge divided by L, at most 1. In the 200 x 100
    // image x = 7.5 gives 7.5 / 15 = 0.5, y = 97 gives 3 / 15 = 0.2, and the centre, 50 from the
    // nearest edge, stays at 1.
    for (const auto& e : edges) {
        // L = min(15, 100, 100 * 0.5) = 15.
        EXPECT_NEAR(edgeFadeFactor({e.x, e.y, 0, 0, 0.5f}, feature), e.fade, 1e-5f) << e.x << "," << e.y;
    }
}

}  // namespace
}  // namespace nuvik
