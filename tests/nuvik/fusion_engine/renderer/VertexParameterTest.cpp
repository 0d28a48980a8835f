// A mesh handed to a pass every frame takes the place of the last one in the
// same parameter (Noop): steady frames create no parameter.
#include "nuvik/fusion_engine/src/renderer/VertexParameter.h"

#include "nuvik/fusion_engine/src/renderer/SimpleRenderer.h"
#include "tests/nuvik/fusion_engine/RenderTestSupport.h"

namespace {

class VertexParameterTest : public fusion_test::NoopRenderTest {};

TEST_F(VertexParameterTest, NewGeometryReplacesTheOldInPlace) {
    fusion::SimpleRenderer pass(nullptr, "mesh", "vs_simple", "fs_simple", 0);
    bgfx::VertexLayout layout;
    layout.begin().add(bgfx::Attrib::Position, 2, bgfx::AttribType::Float).end();
    static const float first[6] = {0, 0, 1, 0, 0, 1};
    static const float second[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    static const uint16_t triangle[3] = {0, 1, 2};
    static const uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
    pass.setVertices(first, sizeof first, layout, triangle, sizeof triangle, 0, 0);
    const auto* kept = dynamic_cast<fusion::VertexParameter*>(pass.findParameter("vertex"));
    ASSERT_NE(kept, nullptr);
    pass.setVertices(second, sizeof second, layout, quad, sizeof quad, 0, 0);
    EXPECT_EQ(pass.findParameter("vertex"), kept);
    EXPECT_EQ(pass.parameterCount(), 1u);
    EXPECT_TRUE(bgfx::isValid(kept->vertexBuffer()));
    EXPECT_TRUE(bgfx::isValid(kept->indexBuffer()));
}

}  // namespace
