// The GL back end on EGL/llvmpipe, checked by read-back: exact upright copies,
// byte order, clear order and persistence (a view without clear keeps what
// partial draws leave alone), render states, samplers, shared
// uniforms, missing programs and destroy order.
#include "libs/bgfx/LayerTestSupport.h"
#include "libs/bgfx/src/test_hooks.h"

#include <bx/math.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace layertest {
namespace {

// Most passes here draw through this view, and its clear flags, rectangle, target and transforms
// persist from frame to frame. A test that changes one of them changes what a later draw in the
// same test sees. The filler clear uses view 2 and the read-back blits use views 3 and 4, so their
// settings stay apart from this one's.
constexpr bgfx::ViewId kView = 1;

// Draws the rectangle sampling source into target, as a copy pass does.
void drawCopy(bgfx::ProgramHandle program, bgfx::UniformHandle sampler, bgfx::TextureHandle source,
              bgfx::FrameBufferHandle target, uint16_t width, uint16_t height, const Quad& quad,
              uint64_t state = 0x0121200F, uint32_t samplerFlags = UINT32_MAX)
{
    // The touch comes before the target is set on purpose: the clear has to follow the view's
    // state at frame(), not its state at this call. ClearUsesTheTargetCurrentAtFrame depends on
    // this order.
    bgfx::touch(kView);
    // With the default flags of UINT32_MAX the texture is sampled with the flags it was created
    // with. Another value overrides them for this draw, which the sampler test uses to force
    // clamping on a repeating texture.
    bgfx::setTexture(0, sampler, source, samplerFlags);
    bgfx::setViewRect(kView, 0, 0, width, height);
    bgfx::setViewFrameBuffer(kView, target);
    quad.bind();
    bgfx::setState(state, 0);
    // Discarding everything after the submit keeps this draw's texture, buffers and state from
    // leaking into the next one, so the helper can be called repeatedly with different inputs.
    bgfx::submit(kView, program, 0, BGFX_DISCARD_ALL);
    // Ending the frame here makes the copy a frame of its own, so a caller can read the target
    // back or destroy its inputs straight afterwards.
    bgfx::frame(false);
}

// Run twice: with clip control, and with the vertex-shader flip that drivers
// without it get.
class RenderGlTest : public GlLayerTest, public ::testing::WithParamInterface<bool> {
protected:
    // Starts the layer in the orientation the parameter asks for and then builds the two programs
    // the tests share. The hook and the environment variable must be in place before the base
    // SetUp, since that is where the layer starts.
    void SetUp() override
    {
        // Only the tests' hook flips: a host's environment chooses nothing.
        ::setenv("LUMORA_GL_NO_CLIP_CONTROL", "1", 1);
        // The parameter is true for the vertex-shader flip and false for clip control. The
        // variable set above is the opposite pull: with false, the run must still come out
        // unflipped although the variable is present.
        bgfx::setShaderFlipForTesting(GetParam());
        GlLayerTest::SetUp();
        // The hook is a process-wide setting, so it goes back to its default as soon as the layer
        // has started. Otherwise later tests in the same binary would inherit the flip.
        bgfx::setShaderFlipForTesting(false);
        ::unsetenv("LUMORA_GL_NO_CLIP_CONTROL");
        // The start-up trace has to mention the flip exactly when it was requested. Without this
        // check both parameter values could run the same path and the suite would still pass.
        EXPECT_EQ(mCallback.lastTrace.find("y flipped") != std::string::npos, GetParam()) << mCallback.lastTrace;
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it creates programs on a layer that is not running.
        if (IsSkipped()) {
            return;
        }
        // Both programs share one vertex shader, so they place the rectangle identically and
        // differ in where the colour comes from: a sampled texture or the u_color uniform.
        mCopy = programFromText(kQuadVertexShader, kSampleFragmentShader);
        mColour = programFromText(kQuadVertexShader, kColourFragmentShader);
        mSampler = bgfx::createUniform("s_texColor", bgfx::UniformType::Sampler);
        mColourUniform = bgfx::createUniform("u_color", bgfx::UniformType::Vec4);
        ASSERT_TRUE(bgfx::isValid(mCopy));
        ASSERT_TRUE(bgfx::isValid(mColour));
        // Starting without a clear means that what a test finds in its target comes from its
        // draws. Tests that want a clear turn it on themselves.
        bgfx::setViewClear(kView, BGFX_CLEAR_NONE);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when the handles below still hold their
        // invalid initial value and there is nothing to destroy. The handles go before the base
        // TearDown, while the layer can still take the calls.
        if (!IsSkipped()) {
            bgfx::destroy(mCopy);
            bgfx::destroy(mColour);
            bgfx::destroy(mSampler);
            bgfx::destroy(mColourUniform);
        }
        GlLayerTest::TearDown();
    }

    // A target filled with one colour through its view's clear.
    bgfx::FrameBufferHandle filledTarget(uint16_t width, uint16_t height, uint32_t rgba)
    {
        // The caller owns the returned target and destroys it. The colour is written as
        // 0xRRGGBBAA, so 0x336699ff reads back from an RGBA8 target as the bytes 33, 66, 99, ff.
        const bgfx::FrameBufferHandle target = bgfx::createFrameBuffer(width, height, bgfx::TextureFormat::RGBA8, 10);
        bgfx::setViewClear(2, BGFX_CLEAR_COLOR, rgba);
        bgfx::setViewRect(2, 0, 0, width, height);
        bgfx::setViewFrameBuffer(2, target);
        // No geometry is submitted: touching the view is enough to make its clear run. The frame()
        // that follows means the target is already filled when the handle is returned.
        bgfx::touch(2);
        bgfx::frame();
        return target;
    }

    // Draws the whole rectangle in one colour under the given state and finishes the frame. The
    // colour is not premultiplied or converted, so blending expectations can be worked out
    // directly from the four floats.
    void drawColour(bgfx::FrameBufferHandle target, uint16_t width, uint16_t height, const float colour[4],
                    uint64_t state, uint32_t blendRgba = 0)
    {
        // The rectangle is a local that lives until after frame(), so its buffers still exist when
        // the submitted draw is carried out.
        Quad quad;
        bgfx::touch(kView);
        bgfx::setViewRect(kView, 0, 0, width, height);
        bgfx::setViewFrameBuffer(kView, target);
        bgfx::setUniform(mColourUniform, colour);
        quad.bind();
        bgfx::setState(state, blendRgba);
        bgfx::submit(kView, mColour);
        bgfx::frame();
    }

    // These stay invalid until SetUp has passed its skip check, and they are created anew for each
    // test because the fixture object is.
    bgfx::ProgramHandle mCopy = BGFX_INVALID_HANDLE;
    bgfx::ProgramHandle mColour = BGFX_INVALID_HANDLE;
    bgfx::UniformHandle mSampler = BGFX_INVALID_HANDLE;
    bgfx::UniformHandle mColourUniform = BGFX_INVALID_HANDLE;
};

// Upload, draw the rectangle, blit, read back: every byte comes back in place,
// so the copy is exact, upright and unmirrored, and BGRA stays B, G, R, A.
TEST_P(RenderGlTest, CopyPassRoundTripsEveryByteUpright)
{
    // The odd sizes catch row-alignment mistakes: a 7-pixel row of BGRA8 is 28 bytes, and a
    // 33-pixel row is 132. The R8 case has one byte per pixel, so a 16-pixel row is just 16 bytes.
    const struct {
        uint16_t width, height;
        bgfx::TextureFormat::Enum format;
        uint64_t flags;
    } cases[] = {
        {7, 5, bgfx::TextureFormat::BGRA8, 0},
        {64, 32, bgfx::TextureFormat::BGRA8, BGFX_SAMPLER_U_CLAMP | BGFX_SAMPLER_V_CLAMP},
        {33, 17, bgfx::TextureFormat::RGBA8, BGFX_TEXTURE_RT | BGFX_SAMPLER_UVW_CLAMP},
        {16, 9, bgfx::TextureFormat::R8, BGFX_SAMPLER_U_CLAMP | BGFX_SAMPLER_V_CLAMP},
    };
    Quad quad;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        const size_t bpp = c.format == bgfx::TextureFormat::R8 ? 1 : 4;
        // The bytes form a pattern rather than a flat fill, so that a mirrored, shifted or
        // channel-swapped copy differs from the original. For 7x5 BGRA8 there are 7 * 5 * 4 = 140
        // of them.
        const std::vector<uint8_t> pixels = patternBytes(size_t(c.width) * c.height * bpp, c.width);
        const bgfx::FrameBufferHandle input = bgfx::createFrameBuffer(c.width, c.height, c.format, c.flags);
        const bgfx::FrameBufferHandle output = bgfx::createFrameBuffer(c.width, c.height, c.format, c.flags);
        ASSERT_TRUE(bgfx::isValid(input));
        // makeRef does not copy, so pixels must stay alive and unchanged until the upload has been
        // carried out. It does, because drawCopy ends the frame while the vector is still in
        // scope.
        bgfx::updateTexture2D(bgfx::getTexture(input), 0, 0, 0, 0, c.width, c.height,
                              bgfx::makeRef(pixels.data(), static_cast<uint32_t>(pixels.size())), 0xFFFF);
        drawCopy(mCopy, mSampler, bgfx::getTexture(input), output, c.width, c.height, quad);
        const std::vector<uint8_t> result = readBack(bgfx::getTexture(output), c.width, c.height, c.format);
        // The comparison is exact and covers the whole image. Source and target have the same
        // size, so each pixel centre falls on a texel centre and filtering has nothing to mix.
        EXPECT_EQ(result, pixels);
        for (const auto target : {input, output}) {
            // The texture goes before the frame buffer that holds it, the same order the destroy
            // test further down checks on its own.
            bgfx::destroy(bgfx::getTexture(target));
            bgfx::destroy(target);
        }
        // Destruction is queued, so this frame lets the case's objects go before the next size is
        // created.
        bgfx::frame();
    }
}

// touch() comes before setViewFrameBuffer; the clear must hit the target set
// last (the pass's output), never the view's previous target (its input).
TEST_P(RenderGlTest, ClearUsesTheTargetCurrentAtFrame)
{
    const uint16_t w = 8, h = 4;
    Quad quad;
    // The two fills differ, so the final check can tell a copied output (10 20 30 40) from one
    // that was left as it was (all zero).
    const bgfx::FrameBufferHandle input = filledTarget(w, h, 0x10203040);
    const bgfx::FrameBufferHandle output = filledTarget(w, h, 0x00000000);
    bgfx::setViewFrameBuffer(kView, input); // left there by an earlier pass
    // This frame makes input the view's target in a completed frame. The view still has no clear
    // at this point, so input keeps its colour.
    bgfx::frame();
    // Red is the tell-tale. Were the clear to land on input, the copy would sample red and both
    // targets would read ff 00 00 ff. On output it is harmless, because the copy then covers the
    // whole target.
    bgfx::setViewClear(kView, BGFX_CLEAR_COLOR, 0xff0000ff);
    drawCopy(mCopy, mSampler, bgfx::getTexture(input), output, w, h, quad);
    const std::vector<uint8_t> expected = {0x10, 0x20, 0x30, 0x40};
    for (const auto target : {input, output}) {
        const std::vector<uint8_t> pixels = readBack(bgfx::getTexture(target), w, h, bgfx::TextureFormat::RGBA8);
        // The first and last pixels are opposite corners, (0,0) and (7,3), so a clear or copy that
        // reached just part of the target would be likely to show.
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), expected);
        EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 4, pixels.end()), expected);
        bgfx::destroy(target);
    }
}

// A view switched to flags 0 keeps that setting for every later frame.
TEST_P(RenderGlTest, ViewClearedOnceWithFlagsZeroStaysUncleared)
{
    const uint16_t w = 4, h = 4;
    const bgfx::FrameBufferHandle target = filledTarget(w, h, 0x336699ff);
    // The colour is passed along with flags of 0 so that an unwanted clear would be visible: the
    // pixels would read 00 00 00 ff instead of 33 66 99 ff.
    bgfx::setViewClear(kView, BGFX_CLEAR_NONE, 0x000000ff, 1.0f, 0);
    bgfx::setViewRect(kView, 0, 0, w, h);
    bgfx::setViewFrameBuffer(kView, target);
    // The setting is made once, before the loop. Touching the view over three frames shows that it
    // holds beyond the frame in which it was set.
    for (int frame = 0; frame < 3; ++frame) {
        bgfx::touch(kView);
        bgfx::frame();
    }
    const std::vector<uint8_t> pixels = readBack(bgfx::getTexture(target), w, h, bgfx::TextureFormat::RGBA8);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0x33, 0x66, 0x99, 0xff}));
    bgfx::destroy(target);
}

// A frame-buffer-fetch pass copies its input into its target, switches its
// view's clear off and then draws only a face mesh over the copy, over
// several frames. Every draw covers part of the target; the rest keeps what
// it held, byte for byte, through draws and through frames with no draw.
TEST_P(RenderGlTest, ViewWithoutClearKeepsItsTargetAroundPartialDraws)
{
    const uint16_t w = 8, h = 6;
    // Rectangles are in pixels with y counted downwards from the top. The single pixel lies inside
    // the left half, so it also checks that a later draw replaces an earlier one, and its alpha of
    // 0 must be written as it is.
    const struct {
        const char* name;
        uint16_t x0, y0, x1, y1; // pixels, end exclusive
        uint8_t rgba[4];
    } draws[] = {
        {"left half", 0, 0, 4, 6, {255, 0, 0, 255}},
        {"bottom-right corner", 5, 3, 8, 6, {0, 255, 0, 255}},
        {"one pixel", 2, 1, 3, 2, {0, 0, 255, 0}},
    };
    // This image is the running expectation. It starts as the uploaded pattern and takes on each
    // rectangle in turn, so every comparison also covers what the earlier draws left behind.
    std::vector<uint8_t> expected = patternBytes(size_t(w) * h * 4, 8);
    const bgfx::TextureHandle input = bgfx::createTexture2D(w, h, false, 1, bgfx::TextureFormat::RGBA8, 10,
                                                            bgfx::copy(expected.data(), uint32_t(expected.size())));
    const bgfx::FrameBufferHandle target = filledTarget(w, h, 0xff00ffff);
    Quad quad;
    bgfx::setViewClear(kView, BGFX_CLEAR_NONE);
    drawCopy(mCopy, mSampler, input, target, w, h, quad);
    // An ASSERT, since nothing after it means much if the starting copy is already wrong. It also
    // proves that the copy replaced the magenta fill everywhere.
    ASSERT_EQ(readBack(bgfx::getTexture(target), w, h, bgfx::TextureFormat::RGBA8), expected);
    for (const auto& d : draws) {
        SCOPED_TRACE(d.name);
        // Pixel edges become clip coordinates from -1 to 1, with y turned over because row 0 is at
        // the top. For the corner case, x from 5 to 8 of 8 gives 0.25 to 1, and y from 3 to 6 of 6
        // gives 0 down to -1.
        const float left = 2.0f * d.x0 / w - 1.0f, right = 2.0f * d.x1 / w - 1.0f;
        const float top = 1.0f - 2.0f * d.y0 / h, bottom = 1.0f - 2.0f * d.y1 / h;
        // Four vertices of x, y, z, u, v in the order top left, top right, bottom left, bottom
        // right. They are drawn with the shared rectangle's index buffer, so the order has to fit
        // those indices.
        const float rectangle[20] = {left, top, 0, 0, 0, right, top, 0, 1, 0, left, bottom, 0, 0, 1,
                                     right, bottom, 0, 1, 1};
        const bgfx::VertexBufferHandle vertices =
            bgfx::createVertexBuffer(bgfx::copy(rectangle, sizeof(rectangle)), posTexcoordLayout());
        const float colour[4] = {d.rgba[0] / 255.0f, d.rgba[1] / 255.0f, d.rgba[2] / 255.0f, d.rgba[3] / 255.0f};
        bgfx::touch(kView);
        bgfx::setViewRect(kView, 0, 0, w, h);
        bgfx::setViewFrameBuffer(kView, target);
        bgfx::setUniform(mColourUniform, colour);
        bgfx::setVertexBuffer(0, vertices);
        bgfx::setIndexBuffer(quad.indices);
        bgfx::setState(0x0121200F);
        bgfx::submit(kView, mColour);
        bgfx::frame();
        // A second frame touches the view without drawing. It would wipe the target if a view with
        // no draws were cleared regardless of its flags.
        bgfx::touch(kView);
        bgfx::frame();
        for (uint16_t y = d.y0; y < d.y1; ++y) {
            for (uint16_t x = d.x0; x < d.x1; ++x) {
                // The same rectangle is painted into the expectation. For the single pixel at
                // (2,1) the offset is (1 * 8 + 2) * 4 = 40.
                std::copy_n(d.rgba, 4, &expected[(size_t(y) * w + x) * 4]);
            }
        }
        EXPECT_EQ(readBack(bgfx::getTexture(target), w, h, bgfx::TextureFormat::RGBA8), expected);
        bgfx::destroy(vertices);
    }
    bgfx::destroy(target);
    bgfx::destroy(input);
}

// Draws one colour over a known destination under different state words and compares the result
// with values worked out by hand. A new target is made for each case, because blending depends on
// what was there before.
TEST_P(RenderGlTest, StatesOverwriteBlendAndMaskAsEncoded)
{
    const uint64_t write = BGFX_STATE_WRITE_RGB | BGFX_STATE_WRITE_A;
    const float source[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    // Destination before the draw: (0.2, 0.4, 0.6, 1.0) = 0x336699ff.
    const struct {
        const char* name;
        uint64_t state;
        uint8_t expected[4];
    } cases[] = {
        {"overwrite ONE/ZERO", 0x0121200F, {255, 128, 0, 64}},
        {"no blend bits", write, {255, 128, 0, 64}},
        {"alpha blend", write | BGFX_STATE_BLEND_ALPHA, {102, 108, 115, 207}},
        {"additive", write | BGFX_STATE_BLEND_FUNC(BGFX_STATE_BLEND_ONE, BGFX_STATE_BLEND_ONE), {255, 230, 153, 255}},
        {"red only", BGFX_STATE_WRITE_R, {255, 102, 153, 255}},
        {"cull clockwise", write | BGFX_STATE_CULL_CW, {51, 102, 153, 255}},
        {"cull counter-clockwise", write | BGFX_STATE_CULL_CCW, {255, 128, 0, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bgfx::FrameBufferHandle target = filledTarget(4, 2, 0x336699ff);
        drawColour(target, 4, 2, source, c.state);
        const std::vector<uint8_t> pixels = readBack(bgfx::getTexture(target), 4, 2, bgfx::TextureFormat::RGBA8);
        for (int i = 0; i < 4; ++i) {
            // One step of tolerance covers rounding, since 0.5 * 255 = 127.5 and similar values
            // may go either way.
            EXPECT_NEAR(pixels[i], c.expected[i], 1) << "channel " << i;
        }
        bgfx::destroy(target);
    }
}

// A 2x1 texture (black, white) across a 6-pixel target with u from 0 to 3:
// repeat shows the pair three times, clamping holds the edge texel.
TEST_P(RenderGlTest, SamplersClampOrRepeat)
{
    const uint8_t texels[] = {0, 0, 0, 255, 255, 255, 255, 255};
    // Pixel centres fall at u = 0.25, 0.75, 1.25 and so on up to 2.75. Repeating keeps the
    // fraction, giving black, white, black, white, while clamping turns everything past 1 into the
    // white edge texel. The last case creates a repeating texture and clamps it at bind time
    // alone.
    const struct {
        const char* name;
        uint64_t textureFlags;
        uint32_t bindFlags;
        uint8_t expected[6];
    } cases[] = {
        {"own flags, repeat", BGFX_SAMPLER_POINT, UINT32_MAX, {0, 255, 0, 255, 0, 255}},
        {"own flags, clamp", BGFX_SAMPLER_POINT | BGFX_SAMPLER_U_CLAMP, UINT32_MAX, {0, 255, 255, 255, 255, 255}},
        {"bind overrides to clamp", BGFX_SAMPLER_POINT, BGFX_SAMPLER_POINT | BGFX_SAMPLER_U_CLAMP,
         {0, 255, 255, 255, 255, 255}},
    };
    Quad wide(3.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bgfx::TextureHandle texture = bgfx::createTexture2D(2, 1, false, 1, bgfx::TextureFormat::RGBA8,
                                                                  c.textureFlags, bgfx::copy(texels, sizeof(texels)));
        const bgfx::FrameBufferHandle target = bgfx::createFrameBuffer(6, 1, bgfx::TextureFormat::RGBA8, 10);
        drawCopy(mCopy, mSampler, texture, target, 6, 1, wide, 0x0121200F, c.bindFlags);
        const std::vector<uint8_t> pixels = readBack(bgfx::getTexture(target), 6, 1, bgfx::TextureFormat::RGBA8);
        for (int x = 0; x < 6; ++x) {
            // The texels are black or white, so the red channel is enough to tell them apart.
            EXPECT_EQ(pixels[x * 4], c.expected[x]) << "pixel " << x;
        }
        bgfx::destroy(texture);
        bgfx::destroy(target);
    }
}

// One name, one uniform: created as 1 and as 2 vectors it holds 2, and both
// programs receive the values set through either handle.
TEST_P(RenderGlTest, UniformIsSharedByNameAcrossPrograms)
{
    // The programs declare the same name with different sizes, and the second reads element 1,
    // which exists just when the shared uniform really holds two vectors.
    const char* single = "out vec4 o_color; uniform vec4 u_param; void main() { o_color = u_param; }";
    const char* pair = "out vec4 o_color; uniform vec4 u_param[2]; void main() { o_color = u_param[1]; }";
    const bgfx::ProgramHandle first = programFromText(kQuadVertexShader, single);
    const bgfx::ProgramHandle second = programFromText(kQuadVertexShader, pair);
    const bgfx::UniformHandle one = bgfx::createUniform("u_param", bgfx::UniformType::Vec4, 1);
    const bgfx::UniformHandle two = bgfx::createUniform("u_param", bgfx::UniformType::Vec4, 2);
    // The second creation must give back the first handle's index rather than a new uniform.
    EXPECT_EQ(one.idx, two.idx);
    // The first vector is red and the second blue, so the colour of the target tells which element
    // the program read.
    const float values[8] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    Quad quad;
    const struct {
        bgfx::ProgramHandle program;
        bgfx::UniformHandle handle;
        uint8_t expected[4];
    } cases[] = {{first, two, {255, 0, 0, 255}}, {second, one, {0, 0, 255, 255}}};
    for (const auto& c : cases) {
        const bgfx::FrameBufferHandle target = filledTarget(2, 2, 0);
        bgfx::touch(kView);
        bgfx::setViewFrameBuffer(kView, target);
        bgfx::setViewRect(kView, 0, 0, 2, 2);
        bgfx::setUniform(c.handle, values, 2);
        quad.bind();
        bgfx::setState(0x0121200F);
        bgfx::submit(kView, c.program);
        bgfx::frame();
        const std::vector<uint8_t> pixels = readBack(bgfx::getTexture(target), 2, 2, bgfx::TextureFormat::RGBA8);
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4),
                  std::vector<uint8_t>(c.expected, c.expected + 4));
        bgfx::destroy(target);
    }
    // Both handles have the same index, but each creation is matched by a destroy of its own.
    bgfx::destroy(one);
    bgfx::destroy(two);
    bgfx::destroy(first);
    bgfx::destroy(second);
}

// Submits a complete draw whose program handle is invalid. The draw has to be dropped without
// taking the view's clear along with it, so the black target ends up in the clear colour.
TEST_P(RenderGlTest, MissingProgramDrawsNothingButClearsTheTouchedView)
{
    const bgfx::FrameBufferHandle target = filledTarget(4, 4, 0x000000ff);
    Quad quad;
    // The clear colour is blue and opaque, which reads back as 0, 0, 255, 255. Depth is requested
    // as well although the target was created with a colour format alone, and the colour must be
    // cleared all the same.
    bgfx::setViewClear(kView, BGFX_CLEAR_COLOR | BGFX_CLEAR_DEPTH, 0x0000ffff, 1.0f, 0);
    bgfx::touch(kView);
    bgfx::setViewRect(kView, 0, 0, 4, 4);
    bgfx::setViewFrameBuffer(kView, target);
    quad.bind();
    bgfx::setState(0x0121200F);
    bgfx::submit(kView, bgfx::ProgramHandle BGFX_INVALID_HANDLE);
    bgfx::frame();
    const std::vector<uint8_t> pixels = readBack(bgfx::getTexture(target), 4, 4, bgfx::TextureFormat::RGBA8);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_GE(mCallback.traces, 1);
    bgfx::destroy(target);
}

// The transform path: a mirroring orthographic projection through the view
// transform and a half turn through the model matrix move whole pixels.
TEST_P(RenderGlTest, ViewAndModelTransformsMirrorAndRotate)
{
    const uint16_t w = 6, h = 4;
    const std::vector<uint8_t> pixels = patternBytes(size_t(w) * h * 4, 5);
    const bool homogeneous = bgfx::getCaps()->homogeneousDepth;
    float identity[16], mirror[16], halfTurn[16];
    // A rotation by 0 yields the identity matrix.
    bx::mtxRotateZ(identity, 0.0f);
    // Left and right are swapped, 1 and -1, so the x scale 2 / (right - left) is -1 and the image
    // is mirrored. The depth convention is taken from the caps, because clip space differs between
    // the two orientations the suite runs in.
    bx::mtxOrtho(mirror, 1.0f, -1.0f, -1.0f, 1.0f, 0.0f, 1000.0f, 0.0f, homogeneous, bx::Handedness::Left);
    bx::mtxRotateZ(halfTurn, float(M_PI));
    const struct {
        const char* name;
        const float* proj;
        const float* model;
        bool flipX, flipY;
    } cases[] = {{"identity", identity, identity, false, false},
                 {"mirrored projection", mirror, identity, true, false},
                 {"half turn", identity, halfTurn, true, true}};
    Quad quad;
    const bgfx::TextureHandle input = bgfx::createTexture2D(w, h, false, 1, bgfx::TextureFormat::RGBA8, 10,
                                                            bgfx::copy(pixels.data(), uint32_t(pixels.size())));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bgfx::FrameBufferHandle target = bgfx::createFrameBuffer(w, h, bgfx::TextureFormat::RGBA8, 10);
        bgfx::touch(kView);
        bgfx::setTexture(0, mSampler, input);
        // drawCopy sets no transforms, so the pass is spelled out here. The model matrix belongs
        // to this one draw, while the view and projection matrices stay with the view until they
        // are replaced.
        bgfx::setTransform(c.model, 1);
        bgfx::setViewTransform(kView, identity, c.proj);
        bgfx::setViewRect(kView, 0, 0, w, h);
        bgfx::setViewFrameBuffer(kView, target);
        quad.bind();
        bgfx::setState(0x0121200F);
        bgfx::submit(kView, mCopy);
        bgfx::frame();
        const std::vector<uint8_t> result = readBack(bgfx::getTexture(target), w, h, bgfx::TextureFormat::RGBA8);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Maps a target pixel back to the source pixel it should show. Under the half
                // turn, (0,0) shows (5,3) of the 6x4 image, and under the mirrored projection it
                // shows (5,0).
                const int sx = c.flipX ? w - 1 - x : x, sy = c.flipY ? h - 1 - y : y;
                for (int ch = 0; ch < 4; ++ch) {
                    // The tolerance allows for sin(pi) not being exactly 0 in floats, which can
                    // move a sample slightly off its texel centre. ASSERT stops at the first wrong
                    // channel instead of reporting up to 96 of them per case.
                    ASSERT_NEAR(result[(y * w + x) * 4 + ch], pixels[(sy * w + sx) * 4 + ch], 1)
                        << "pixel " << x << "," << y;
                }
            }
        }
        bgfx::destroy(target);
    }
    // Null matrices take the mirror or rotation off the view again, since it would otherwise
    // persist.
    bgfx::setViewTransform(kView, nullptr, nullptr);
    bgfx::destroy(input);
}

// The texture of attachment 0 is destroyed before its frame buffer; a shared
// texture outlives a frame buffer that does not own it.
TEST_P(RenderGlTest, DestroyingAnAttachedTextureThenItsFrameBufferIsSafe)
{
    const bgfx::FrameBufferHandle owning = bgfx::createFrameBuffer(8, 8, bgfx::TextureFormat::BGRA8, 10);
    const bgfx::TextureHandle owned = bgfx::getTexture(owning);
    bgfx::destroy(owned);
    // The frame buffer still refers to its texture after the texture's destroy, so it goes on
    // answering the same handle. Code that asks for the attachment between the two destroys relies
    // on that.
    EXPECT_EQ(bgfx::getTexture(owning).idx, owned.idx);
    bgfx::destroy(owning);
    // The frames let the queued destroys be carried out, which is when a double release of the
    // texture would come to light.
    bgfx::frame();
    bgfx::frame();

    const bgfx::TextureHandle shared =
        bgfx::createTexture2D(8, 8, false, 1, bgfx::TextureFormat::BGRA8, BGFX_TEXTURE_RT | 10);
    bgfx::Attachment attachment;
    attachment.init(shared, bgfx::Access::ReadWrite, 0, 0, BGFX_RESOLVE_NONE);
    // The false leaves ownership of the texture with the caller, so destroying the frame buffer
    // must not take the texture with it.
    const bgfx::FrameBufferHandle borrowing = bgfx::createFrameBuffer(1, &attachment, false);
    ASSERT_TRUE(bgfx::isValid(borrowing));
    bgfx::destroy(borrowing);
    bgfx::frame();
    // Still alive: it can be drawn from and read.
    const std::vector<uint8_t> pixels = readBack(shared, 8, 8, bgfx::TextureFormat::BGRA8);
    // The texture was created without data and nothing was drawn into it, so its contents are
    // undefined and the size alone can be compared.
    EXPECT_EQ(pixels.size(), 8u * 8u * 4u);
    bgfx::destroy(shared);
    bgfx::frame();
}

// A draw that samples its own target and a blit onto an overlapping region of
// its own source are traced once per view and objects, naming both; a draw
// from another texture and a self-blit to a disjoint region are not.
TEST_F(GlLayerTest, ReadWriteHazardsAreTracedOnceWithTheirObjects)
{
    // This test runs on the plain GL fixture, without the orientation parameter, so it creates the
    // copy program and sampler itself.
    const bgfx::ProgramHandle copy = programFromText(kQuadVertexShader, kSampleFragmentShader);
    const bgfx::UniformHandle sampler = bgfx::createUniform("s_texColor", bgfx::UniformType::Sampler);
    const bgfx::FrameBufferHandle target = bgfx::createFrameBuffer(16, 8, bgfx::TextureFormat::BGRA8);
    const bgfx::FrameBufferHandle other = bgfx::createFrameBuffer(16, 8, bgfx::TextureFormat::BGRA8);
    bgfx::setName(target, "target");
    bgfx::setName(bgfx::getTexture(target), "target colour");
    const Quad quad;
    // The blits copy the 8x8 block at x = 0 of the 16-pixel-wide texture. Moved to x = 8 it covers
    // columns 8 to 15 and touches nothing it reads. Moved to x = 4 it covers 4 to 11 and overlaps
    // columns 4 to 7.
    const struct {
        const char* what;
        bgfx::TextureHandle sampled; // invalid: a blit within the target's texture instead
        uint16_t dstX;
        const char* trace; // empty: none
    } cases[] = {
        {"draw from another texture", bgfx::getTexture(other), 0, ""},
        {"draw from its own target", bgfx::getTexture(target), 0, "feedback loop: view 1 draws into frame buffer"},
        {"blit onto a disjoint region", BGFX_INVALID_HANDLE, 8, ""},
        {"blit onto an overlapping region", BGFX_INVALID_HANDLE, 4, "blit: view 1 copies texture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = mCallback.traces;
        // The same operation runs in two successive frames, and the trace count may rise by one at
        // most, which is what shows that repeats are kept quiet.
        for (int frame = 0; frame < 2; ++frame) {
            if (bgfx::isValid(c.sampled)) {
                drawCopy(copy, sampler, c.sampled, target, 16, 8, quad);
            } else {
                bgfx::blit(kView, bgfx::getTexture(target), c.dstX, 0, bgfx::getTexture(target), 0, 0, 8, 8);
                bgfx::frame();
            }
        }
        EXPECT_EQ(mCallback.traces - before, *c.trace != 0 ? 1 : 0) << mCallback.lastTrace;
        if (*c.trace != 0) {
            // A position of 0 means the message starts with this text, not just that it contains
            // it.
            EXPECT_EQ(mCallback.lastTrace.find(c.trace), 0u) << mCallback.lastTrace;
            EXPECT_NE(mCallback.lastTrace.find("(target colour)"), std::string::npos) << mCallback.lastTrace;
        }
    }
    // This reads the trace left by the last case, so the overlapping blit has to stay at the end
    // of the table. The message gives both origins and the size, and says that the copy was left
    // out.
    EXPECT_NE(mCallback.lastTrace.find("(0,0) and (4,0), 8x8; not copied"), std::string::npos) << mCallback.lastTrace;
    bgfx::destroy(target);
    bgfx::destroy(other);
    bgfx::destroy(sampler);
    bgfx::destroy(copy);
    bgfx::frame();
}

// A read-back of a blit's destination answers the bytes the blit copied,
// whether the layer serves it from the source or copies: over the whole
// texture, over a part of its earlier contents, and when the destination is
// blitted on in the same frame.
TEST_F(GlLayerTest, ReadBackOfABlitAnswersTheBytesItCopied)
{
    const uint16_t w = 8, h = 4;
    // The two patterns use different seeds, so copied bytes can be told from those the destination
    // held before.
    const std::vector<uint8_t> source = patternBytes(size_t(w) * h * 4, 3), earlier = patternBytes(size_t(w) * h * 4, 9);
    const bgfx::FrameBufferHandle frame = bgfx::createFrameBuffer(w, h, bgfx::TextureFormat::BGRA8);
    bgfx::updateTexture2D(bgfx::getTexture(frame), 0, 0, 0, 0, w, h,
                          bgfx::makeRef(source.data(), static_cast<uint32_t>(source.size())), 0xFFFF);
    // In the partial case the region starts at (2,1) and is 4x2, so bytes 40 to 55 and 72 to 87
    // come from the source and the rest must still be the earlier contents.
    const struct {
        const char* what;
        uint16_t x, y, width, height;
        bool blitOn;
    } cases[] = {
        {"the whole texture", 0, 0, w, h, false},
        {"a part over the earlier contents", 2, 1, 4, 2, false},
        {"the whole texture, blitted on as well", 0, 0, w, h, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t flags = BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK;
        const bgfx::TextureHandle target = bgfx::createTexture2D(
            w, h, false, 1, bgfx::TextureFormat::BGRA8, flags, bgfx::copy(earlier.data(), uint32_t(earlier.size())));
        const bgfx::TextureHandle onward = bgfx::createTexture2D(w, h, false, 1, bgfx::TextureFormat::BGRA8, flags);
        std::vector<uint8_t> result(earlier.size()), onwardResult(earlier.size());
        // The blit reads and writes at the same position, which lets the expectation use one
        // offset for both images.
        bgfx::blit(3, target, c.x, c.y, bgfx::getTexture(frame), c.x, c.y, c.width, c.height);
        // The result vector is written to later, during frame(), so it must neither be resized nor
        // go out of scope before then.
        bgfx::readTexture(target, result.data());
        if (c.blitOn) {
            // View 4 comes after view 3, so the onward copy has to see the destination as the
            // first blit left it, and both read-backs must give the same bytes.
            bgfx::blit(4, onward, 0, 0, target);
            bgfx::readTexture(onward, onwardResult.data());
        }
        // The results are compared right after this call, so the layer has to deliver both
        // read-backs within this one frame.
        bgfx::frame();
        std::vector<uint8_t> expected = earlier;
        for (int y = c.y; y < c.y + c.height; ++y) {
            std::copy_n(source.begin() + (y * w + c.x) * 4, c.width * 4, expected.begin() + (y * w + c.x) * 4);
        }
        EXPECT_EQ(result, expected);
        if (c.blitOn) {
            EXPECT_EQ(onwardResult, expected);
        }
        bgfx::destroy(target);
        bgfx::destroy(onward);
        bgfx::frame();
    }
    bgfx::destroy(frame);
}

// Two half floats per texel, below 0 and above 1: a 2x1 texture filtered
// across a 4x1 target of the same format keeps the signs and the fractions
// that 8 bits would lose, and a back buffer cannot take the format.
TEST_P(RenderGlTest, HalfFloatPairsFilterLinearlyAndRenderUnclamped)
{
    const uint16_t texels[] = {0xBC00, 0x3400, 0x3C00, 0xB800};  // (-1, 0.25), (1, -0.5)
    // Pixel centres lie at u = 0.125, 0.375, 0.625 and 0.875, texel centres at 0.25 and 0.75. The
    // outer pixels therefore take the edge texels, and the inner ones mix 3 to 1: -1 * 0.75 + 1 *
    // 0.25 = -0.5 and 0.25 * 0.75 - 0.5 * 0.25 = 0.0625.
    const float expected[4][2] = {{-1.0f, 0.25f}, {-0.5f, 0.0625f}, {0.5f, -0.3125f}, {1.0f, -0.5f}};
    // Without clamping, the outer pixels would blend with the texel at the opposite edge instead
    // of holding their own.
    const uint64_t clamp = BGFX_SAMPLER_U_CLAMP | BGFX_SAMPLER_V_CLAMP;
    const bgfx::TextureHandle texture =
        bgfx::createTexture2D(2, 1, false, 1, bgfx::TextureFormat::RG16F, clamp, bgfx::copy(texels, sizeof(texels)));
    const bgfx::FrameBufferHandle target =
        bgfx::createFrameBuffer(4, 1, bgfx::TextureFormat::RG16F, BGFX_TEXTURE_RT | clamp);
    ASSERT_TRUE(bgfx::isValid(texture));
    ASSERT_TRUE(bgfx::isValid(target));
    Quad quad;
    drawCopy(mCopy, mSampler, texture, target, 4, 1, quad);
    const std::vector<uint8_t> bytes = readBack(bgfx::getTexture(target), 4, 1, bgfx::TextureFormat::RG16F);
    for (int x = 0; x < 4; ++x) {
        for (int c = 0; c < 2; ++c) {
            // Each value is two bytes with the low one first. Pixel x, channel c starts at (x * 2
            // + c) * 2, so pixel 1, channel 1 is at bytes 6 and 7.
            const uint16_t half = uint16_t(bytes[(x * 2 + c) * 2] | bytes[(x * 2 + c) * 2 + 1] << 8);
            // Normal numbers only: sign, 5 exponent bits (bias 15), 10 mantissa bits.
            const float value = (half & 0x8000 ? -1.0f : 1.0f) * std::ldexp(1.0f + float(half & 0x3FF) / 1024.0f,
                                                                          ((half >> 10) & 0x1F) - 15);
            // Zero needs its own case, since the formula assumes an implied leading 1 and would
            // turn it into 2 to the power -15. As a worked value, 0x3400 has exponent bits 13 and
            // no mantissa, which gives 1.0 * 2^-2 = 0.25.
            EXPECT_FLOAT_EQ(half == 0 ? 0.0f : value, expected[x][c]) << "pixel " << x << " channel " << c;
        }
    }
    bgfx::destroy(texture);
    bgfx::destroy(bgfx::getTexture(target));
    bgfx::destroy(target);
    // Asking for this format on the back buffer must produce a trace about it, and the layer must
    // still get through the following frame.
    bgfx::reset(64, 32, BGFX_RESET_NONE, bgfx::TextureFormat::RG16F);
    EXPECT_NE(mCallback.lastTrace.find("back-buffer format"), std::string::npos) << mCallback.lastTrace;
    bgfx::frame();
}

// Runs the whole suite once with false and once with true, and names the runs so that a failure
// shows which orientation it came from.
INSTANTIATE_TEST_SUITE_P(Orientation, RenderGlTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ShaderFlip" : "ClipControl"; });

} // namespace
} // namespace layertest
