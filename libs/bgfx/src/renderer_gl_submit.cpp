// RendererGL::submit: executes a recorded frame. Per view in ascending order:
// blits, then the clear (views touched or drawn only, inside the view
// rectangle), then the draws in submission order; then the read-backs, which
// are complete when submit returns.
#include "renderer_gl.h"

#include "trace.h"

#include <algorithm>

namespace bgfx {

namespace {

// Indexed by the 4-bit factor code of the state (0 unused).
const GLenum kBlendFactors[] = {GL_ZERO,
                                GL_ZERO,
                                GL_ONE,
                                GL_SRC_COLOR,
                                GL_ONE_MINUS_SRC_COLOR,
                                GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_ALPHA,
                                GL_DST_ALPHA,
                                GL_ONE_MINUS_DST_ALPHA,
                                GL_DST_COLOR,
                                GL_ONE_MINUS_DST_COLOR,
                                GL_SRC_ALPHA_SATURATE,
                                GL_CONSTANT_COLOR,
                                GL_ONE_MINUS_CONSTANT_COLOR};
// The draw code passes the table size to lookup as a literal 14, so the assertion keeps that
// literal and the table in step.
static_assert(sizeof(kBlendFactors) / sizeof(GLenum) == 14, "factor codes 0 to 13");

// Indexed by a 3-bit equation code, once for colour and once for alpha; codes 5 to 7 lie past the
// end and become GL_FUNC_ADD through lookup.
const GLenum kBlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
static_assert(sizeof(kBlendEquations) / sizeof(GLenum) == 5, "equation codes 0 to 4");

// Indexed by the depth-test code (0 = no test).
const GLenum kDepthFuncs[] = {GL_ALWAYS, GL_LESS,     GL_LEQUAL, GL_EQUAL, GL_GEQUAL,
                              GL_GREATER, GL_NOTEQUAL, GL_NEVER,  GL_ALWAYS};
// Entry 0 is in use as well: a draw that writes depth without a test gets GL_ALWAYS from it.
static_assert(sizeof(kDepthFuncs) / sizeof(GLenum) == 9, "depth codes 0 to 8");

const GLenum kPrimitives[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_LINES, GL_LINE_STRIP, GL_POINTS};
static_assert(sizeof(kPrimitives) / sizeof(GLenum) == 5, "primitive codes 0 to 4");

// applyVertexLayout indexes this table directly, without the range check of lookup, so the order
// must be that of AttribType::Enum. The assertion catches a missing entry but not two swapped
// ones.
const GLenum kAttribTypes[] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_INT_2_10_10_10_REV, GL_SHORT, GL_HALF_FLOAT, GL_FLOAT};
static_assert(sizeof(kAttribTypes) / sizeof(GLenum) == AttribType::Count, "one GL type per attribute type");

// A bit field can hold codes the table does not have: a 4-bit blend factor reaches 15 while the
// table ends at 13. Such a code takes entry 0 instead of reading past the end.
GLenum lookup(const GLenum* table, size_t size, uint64_t code)
{
    return code < size ? table[code] : table[0];
}

// Row-vector product as the matrices are laid out: out = a then b.
void multiply(float* out, const float* a, const float* b)
{
    // out must not overlap a or b, whose elements are still read after the first ones of out are
    // written. Translation sits in elements 12 to 14: moving by 2 in x and then scaling by 3 gives
    // out[12] = 2 * 3 + 1 * 0 = 6.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            out[row * 4 + col] = a[row * 4 + 0] * b[0 * 4 + col] + a[row * 4 + 1] * b[1 * 4 + col] +
                                 a[row * 4 + 2] * b[2 * 4 + col] + a[row * 4 + 3] * b[3 * 4 + col];
        }
    }
}

} // namespace

// Two cursors, blit and draw, move forward once through the frame's lists while id counts up, so
// both lists must be sorted by view. With draws for views 0, 2, 1 the cursor would still stand on
// the last one when id is 3, and that draw and all behind it would be skipped.
void RendererGL::submit(const Frame& frame)
{
    // Attribute setup and the element binding are state of the bound vertex array, and
    // mArrayBuffer and mArrayLayout describe this array, so it has to be bound before the first
    // draw.
    glBindVertexArray(mVertexArray);
    mServedReads.assign(frame.reads.size(), false);
    auto blit = frame.blits.begin();
    auto draw = frame.draws.begin();
    for (uint32_t id = 0; id < kMaxViews; ++id) {
        // Blits come before the test that skips idle views, so a view with neither a touch nor a
        // draw still performs its blits.
        for (; blit != frame.blits.end() && blit->view == id; ++blit) {
            if (!serveReadsFromSource(frame, *blit)) {
                executeBlit(*blit);
            }
        }
        const bool hasDraws = draw != frame.draws.end() && draw->view == id;
        if (!frame.viewUsed[id] && !hasDraws) {
            continue;
        }
        const ViewState& view = frame.views[id];
        uint16_t targetWidth = 0, targetHeight = 0;
        bindTarget(view.frameBuffer, targetWidth, targetHeight);
        // A zero width or height stands for the entire target; the view's x and y are then ignored
        // too.
        const bool whole = view.width == 0 || view.height == 0;
        const uint16_t width = whole ? targetWidth : view.width;
        const uint16_t height = whole ? targetHeight : view.height;
        const uint16_t x = whole ? 0 : view.x;
        const uint16_t y = whole ? 0 : view.y;
        // The viewport holds for all draws of the view; executeDraw changes the scissor but not
        // the viewport.
        glViewport(x, y, width, height);
        executeClear(view, x, y, width, height);
        for (; draw != frame.draws.end() && draw->view == id; ++draw) {
            executeDraw(frame, *draw);
        }
    }
    // A served read must be skipped, not repeated: its blit never ran, so reading the texture now
    // would overwrite the right bytes with the texture's earlier contents.
    for (size_t i = 0; i < frame.reads.size(); ++i) {
        if (!mServedReads[i]) {
            executeRead(frame.reads[i]);
        }
    }
    for (const ScreenShotItem& shot : frame.screenShots) {
        executeScreenShot(shot);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // One check per frame: cheap, and it points at the frame that went wrong.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        // GL can hold several error flags and glGetError returns and clears one at a time, hence
        // the loop until none is left.
        BGFX_TRACE("GL: error 0x%04x in frame execution\n", error);
    }
}

// May bind GL_FRAMEBUFFER, which replaces both the read and the draw binding. Callers therefore
// fetch the targets they need first and bind them afterwards.
GLuint RendererGL::transferTarget(TextureGL& texture, uint8_t mip)
{
    if (texture.transferFrameBuffer == 0) {
        glGenFramebuffers(1, &texture.transferFrameBuffer);
    }
    // transferMip starts at UINT8_MAX, so the first call attaches a level even when mip is 0.
    // Later calls for the same level make no GL call.
    if (texture.transferMip != mip) {
        glBindFramebuffer(GL_FRAMEBUFFER, texture.transferFrameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, mip);
        texture.transferMip = mip;
    }
    return texture.transferFrameBuffer;
}

void RendererGL::executeBlit(const BlitItem& blit)
{
    // Both targets are fetched before either is bound; fetching the destination after binding the
    // source could replace the read binding.
    const GLuint source = transferTarget(mTextures[blit.src], blit.srcMip);
    const GLuint destination = transferTarget(mTextures[blit.dst], blit.dstMip);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // The scissor test also clips glBlitFramebuffer, and the last draw of an earlier view may have
    // left it enabled.
    glDisable(GL_SCISSOR_TEST);
    // GL takes two corners, not a size: width 64 at dstX 16 covers 16 up to, not including, 80.
    // Source and destination have equal sizes, so GL_NEAREST copies texel for texel.
    glBlitFramebuffer(blit.srcX, blit.srcY, blit.srcX + blit.width, blit.srcY + blit.height, blit.dstX, blit.dstY,
                      blit.dstX + blit.width, blit.dstY + blit.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// A blit that fills a read-back texture which the frame reads and uses for
// nothing else: reading the blit's source region at the blit's place in the
// frame gives the read the same bytes without the full-frame copy. Same
// storage format only, so no conversion differs; the texture itself keeps its
// earlier contents, which nothing can observe but another read without a blit.
bool RendererGL::serveReadsFromSource(const Frame& frame, const BlitItem& blit)
{
    const TextureGL& destination = mTextures[blit.dst];
    const GlFormat& format = *glFormatOf(destination.format);
    // Size of the blitted level, at least 1: a width of 5 gives 2 at level 1 and, from 5 >> 3 = 0,
    // 1 at level 3.
    const auto extent = [&blit](uint16_t size) { return std::max(1, size >> blit.dstMip); };
    // A read fetches a whole level, so the blit has to cover the whole level; after a partial one,
    // the remaining texels exist only in the destination. readBackOnly excludes textures that a
    // draw could render into.
    if (!destination.readBackOnly || format.internalFormat != glFormatOf(mTextures[blit.src].format)->internalFormat ||
        blit.dstX != 0 || blit.dstY != 0 || blit.width != extent(destination.width) ||
        blit.height != extent(destination.height)) {
        return false;
    }
    // Another blit into the texture could change what the read should see, and one out of it needs
    // this blit to have happened. The blit recognises itself by address, so the argument must be
    // the element of frame.blits and not a copy, which would be refused because of its own
    // original.
    for (const BlitItem& other : frame.blits) {
        if (&other != &blit && (other.dst == blit.dst || other.src == blit.dst)) {
            return false;
        }
    }
    // Draws of all views count, whatever their order relative to the blit: one that samples the
    // texture needs real contents in it.
    for (const RenderDraw& draw : frame.draws) {
        for (const TextureBinding& binding : draw.bindings) {
            if (binding.texture == blit.dst) {
                return false;
            }
        }
    }
    // Stays false when no read of this frame matches. submit then performs the blit, so the
    // texture is filled for a read in a later frame.
    bool served = false;
    for (size_t i = 0; i < frame.reads.size(); ++i) {
        const ReadItem& read = frame.reads[i];
        if (read.texture == blit.dst && read.mip == blit.dstMip) {
            // The read happens now, not after the views, because a later view may draw over the
            // source. Several reads of the same level are each served here.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, transferTarget(mTextures[blit.src], blit.srcMip));
            // The transfer format is the destination's, as the reader expects it; a BGRA8 source
            // can serve an RGBA8 read since both are stored as RGBA8.
            glReadPixels(blit.srcX, blit.srcY, blit.width, blit.height, format.format, format.type, read.data);
            mServedReads[i] = true;
            served = true;
        }
    }
    return served;
}

void RendererGL::executeRead(const ReadItem& read)
{
    TextureGL& texture = mTextures[read.texture];
    const GlFormat& format = *glFormatOf(texture.format);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, transferTarget(texture, read.mip));
    // The whole level is read, so read.data needs room for all of it, with each dimension halved
    // per level and never below 1.
    const GLsizei width = std::max(1, texture.width >> read.mip);
    const GLsizei height = std::max(1, texture.height >> read.mip);
    glReadPixels(0, 0, width, height, format.format, format.type, read.data);
}

void RendererGL::executeScreenShot(const ScreenShotItem& shot)
{
    CallbackI* callback = traceCallback();
    if (callback == nullptr) {
        BGFX_TRACE("requestScreenShot: no callback to receive %s\n", shot.filePath.c_str());
        return;
    }
    uint16_t width = 0, height = 0;
    bindTarget(shot.frameBuffer, width, height);
    // Rows are packed without padding at 4 bytes per pixel, which also satisfies GL's default pack
    // alignment of 4. A width of 1280 gives a pitch of 5120.
    const uint32_t pitch = uint32_t(width) * 4;
    std::vector<uint8_t> pixels(size_t(pitch) * height);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    // The pixels live in a local vector, so the callback has to copy whatever it wants to keep
    // after it returns. The last argument, false, says that the rows need no vertical flip.
    callback->screenShot(shot.filePath.c_str(), width, height, pitch, pixels.data(), uint32_t(pixels.size()), false);
}

void RendererGL::bindTarget(uint16_t frameBuffer, uint16_t& width, uint16_t& height)
{
    // kInvalidHandle selects the back buffer, which is a frame buffer object with its own size
    // like the others. Binding GL_FRAMEBUFFER also sets the read binding, on which
    // executeScreenShot relies.
    const FrameBufferGL& target = frameBuffer != kInvalidHandle ? mFrameBuffers[frameBuffer] : mBackBuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, target.id);
    width = target.width;
    height = target.height;
}

void RendererGL::executeClear(const ViewState& view, uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    GLbitfield mask = 0;
    if (view.clearFlags & BGFX_CLEAR_COLOR) {
        const uint32_t rgba = view.clearRgba;
        // Red is in the top byte and alpha in the lowest: 0x336699ff becomes 0.2, 0.4, 0.6, 1.0.
        glClearColor(float(rgba >> 24) / 255.0f, float((rgba >> 16) & 0xff) / 255.0f,
                     float((rgba >> 8) & 0xff) / 255.0f, float(rgba & 0xff) / 255.0f);
        // glClear obeys the write masks, and the previous draw may have switched writes off, so
        // each buffer's mask is opened before it is cleared. applyState sets the colour and depth
        // masks anew for each draw.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (view.clearFlags & BGFX_CLEAR_DEPTH) {
        glClearDepth(view.clearDepth);
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (view.clearFlags & BGFX_CLEAR_STENCIL) {
        glClearStencil(view.clearStencil);
        glStencilMask(0xff);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask != 0) {
        // glClear ignores the viewport but obeys the scissor, which is what confines the clear to
        // the view rectangle.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
    }
}

void RendererGL::executeDraw(const Frame& frame, const RenderDraw& draw)
{
    const ProgramGL& program = mPrograms[draw.program];
    const BufferGL& vertices = (draw.dynamicVertexBuffer ? mDynamicVertexBuffers : mVertexBuffers)[draw.vertexBuffer];
    // The glUniform calls in the apply functions write to the program in use, so this has to come
    // first.
    glUseProgram(program.id);
    applyPredefined(frame.views[draw.view], draw, program);
    applyUniforms(frame, draw, program);
    applyTextures(draw, program);
    applyState(draw.state, draw.blendRgba);
    // A zero width or height means no scissor, not an empty one. The test must then be switched
    // off, because an earlier draw may have left it on.
    if (draw.scissor[2] != 0 && draw.scissor[3] != 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(draw.scissor[0], draw.scissor[1], draw.scissor[2], draw.scissor[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // The array keeps its attribute setup between draws of the same buffer.
    if (vertices.id != mArrayBuffer || vertices.layout.m_hash != mArrayLayout) {
        // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the
        // call, so the bind must precede applyVertexLayout.
        glBindBuffer(GL_ARRAY_BUFFER, vertices.id);
        applyVertexLayout(vertices.layout);
        // Parked buffers reuse their GL names, so an equal id is no proof of an unchanged buffer;
        // destroyVertexBuffer resets this field to 0 for that reason.
        mArrayBuffer = vertices.id;
        mArrayLayout = vertices.layout.m_hash;
    }
    const GLenum mode = lookup(kPrimitives, 5, (draw.state & BGFX_STATE_PT_MASK) >> BGFX_STATE_PT_SHIFT);
    if (draw.indexBuffer != kInvalidHandle) {
        const BufferGL& indices = mIndexBuffers[draw.indexBuffer];
        const size_t indexSize = indices.index32 ? 4 : 2;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.id);
        // The start is passed in bytes and startVertex is added to each index. With 16-bit
        // indices, startIndex 6 begins at byte 12, and an index of 3 with startVertex 100 fetches
        // vertex 103.
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(draw.numIndices),
                                 indices.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(draw.startIndex * indexSize),
                                 static_cast<GLint>(draw.startVertex));
    } else {
        glDrawArrays(mode, static_cast<GLint>(draw.startVertex), static_cast<GLsizei>(draw.numVertices));
    }
}

// Sets the masks, depth, blend and cull state in full, so a draw does not inherit them from the
// one before. Only settings GL ignores are left as they were, such as the blend factors while
// blending is off.
void RendererGL::applyState(uint64_t state, uint32_t rgba)
{
    glColorMask((state & BGFX_STATE_WRITE_R) != 0, (state & BGFX_STATE_WRITE_G) != 0,
                (state & BGFX_STATE_WRITE_B) != 0, (state & BGFX_STATE_WRITE_A) != 0);

    const uint64_t depthTest = (state & BGFX_STATE_DEPTH_TEST_MASK) >> BGFX_STATE_DEPTH_TEST_SHIFT;
    const bool writeDepth = (state & BGFX_STATE_WRITE_Z) != 0;
    glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);
    if (depthTest != 0 || writeDepth) {
        // Depth writes need the test enabled; without a test they always pass.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(lookup(kDepthFuncs, 9, depthTest));
    } else {
        glDisable(GL_DEPTH_TEST);
    }

    const uint64_t blend = (state & BGFX_STATE_BLEND_MASK) >> BGFX_STATE_BLEND_SHIFT;
    const uint64_t equation = (state & BGFX_STATE_BLEND_EQUATION_MASK) >> BGFX_STATE_BLEND_EQUATION_SHIFT;
    // Source ONE, destination ZERO for colour and alpha with the add equation
    // is a plain overwrite, the state of every pass: drawn without blending,
    // so the rasterizer does not read the target back.
    constexpr uint64_t kOverwrite = BGFX_STATE_BLEND_FUNC(BGFX_STATE_BLEND_ONE, BGFX_STATE_BLEND_ZERO) |
                                    BGFX_STATE_BLEND_EQUATION_ADD;
    // The equation belongs in the comparison: ONE and ZERO with GL_MIN still depend on the
    // target's contents and have to be blended.
    const uint64_t blending = state & (BGFX_STATE_BLEND_MASK | BGFX_STATE_BLEND_EQUATION_MASK);
    if (blend == 0 || blending == kOverwrite) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // Four 4-bit codes from the lowest bits up: source colour, destination colour, source
        // alpha, destination alpha. 0x6565 gives GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA for both
        // pairs.
        glBlendFuncSeparate(lookup(kBlendFactors, 14, blend & 0xf), lookup(kBlendFactors, 14, (blend >> 4) & 0xf),
                            lookup(kBlendFactors, 14, (blend >> 8) & 0xf),
                            lookup(kBlendFactors, 14, (blend >> 12) & 0xf));
        // The low three bits choose the colour equation, the next three the alpha one: 9 is code 1
        // twice, GL_FUNC_SUBTRACT for both.
        glBlendEquationSeparate(lookup(kBlendEquations, 5, equation & 0x7),
                                lookup(kBlendEquations, 5, (equation >> 3) & 0x7));
        glBlendColor(float(rgba >> 24) / 255.0f, float((rgba >> 16) & 0xff) / 255.0f,
                     float((rgba >> 8) & 0xff) / 255.0f, float(rgba & 0xff) / 255.0f);
    }

    // Winding is judged in clip space (y up). Clip control keeps GL's sense of
    // winding; negating y in the vertex shader reverses it.
    const bool frontCcw = (state & BGFX_STATE_FRONT_CCW) != 0;
    // With clip control, a counter-clockwise front stays GL_CCW; without it, the negated y turns
    // the same triangles around and the front becomes GL_CW.
    glFrontFace(frontCcw != mClipControl ? GL_CW : GL_CCW);
    const uint64_t cull = (state & BGFX_STATE_CULL_MASK) >> BGFX_STATE_CULL_SHIFT;
    if (cull == 0 || cull == 3) {
        glDisable(GL_CULL_FACE);
    } else {
        // Code 1 culls clockwise faces, code 2 counter-clockwise ones.
        const bool cullClockwise = cull == 1;
        glEnable(GL_CULL_FACE);
        // GL culls by front or back, the state by winding. Culling clockwise faces while the front
        // is counter-clockwise means GL_BACK; culling clockwise faces while the front is clockwise
        // means GL_FRONT.
        glCullFace(cullClockwise == frontCcw ? GL_BACK : GL_FRONT);
    }
}

void RendererGL::applyPredefined(const ViewState& view, const RenderDraw& draw, const ProgramGL& program)
{
    // A negative location marks a matrix the program does not declare; testing for it also saves
    // the products below.
    const GLint* at = program.predefined;
    if (at[View] >= 0) {
        // No transpose here or below: a row-vector matrix stored by rows has the same memory
        // layout as the column-vector matrix stored by columns that GL expects.
        glUniformMatrix4fv(at[View], 1, GL_FALSE, view.view);
    }
    if (at[Proj] >= 0) {
        glUniformMatrix4fv(at[Proj], 1, GL_FALSE, view.proj);
    }
    if (at[Model] >= 0) {
        glUniformMatrix4fv(at[Model], 1, GL_FALSE, draw.model);
    }
    float modelView[16], viewProj[16], modelViewProj[16];
    if (at[ModelView] >= 0) {
        multiply(modelView, draw.model, view.view);
        glUniformMatrix4fv(at[ModelView], 1, GL_FALSE, modelView);
    }
    if (at[ViewProj] >= 0 || at[ModelViewProj] >= 0) {
        // viewProj is also the second factor of modelViewProj, so it is computed when either is
        // declared.
        multiply(viewProj, view.view, view.proj);
        multiply(modelViewProj, draw.model, viewProj);
        if (at[ViewProj] >= 0) {
            glUniformMatrix4fv(at[ViewProj], 1, GL_FALSE, viewProj);
        }
        if (at[ModelViewProj] >= 0) {
            glUniformMatrix4fv(at[ModelViewProj], 1, GL_FALSE, modelViewProj);
        }
    }
}

void RendererGL::applyUniforms(const Frame& frame, const RenderDraw& draw, const ProgramGL& program)
{
    // The draw owns the range from uniformBegin up to, not including, uniformEnd of the frame's
    // list. Values are applied in order, so the last one set for a uniform wins.
    for (uint32_t i = draw.uniformBegin; i < draw.uniformEnd; ++i) {
        const UniformValue& value = frame.uniforms[i];
        // Locations differ between programs, so the uniform is matched by name; one that this
        // program does not use is skipped.
        const ActiveUniform* uniform = findUniform(program, mUniforms[value.handle].name);
        if (uniform == nullptr) {
            continue;
        }
        const float* data = &frame.uniformData[value.offset];
        // Bounded by both sides: 8 values for an array of 4 upload 4. A uniform that is not an
        // array has size 1, and GL rejects a larger count for it.
        const GLsizei count = std::min<GLsizei>(value.num, uniform->size);
        switch (uniform->type) {
        case GL_FLOAT_VEC4:
            glUniform4fv(uniform->location, count, data);
            break;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(uniform->location, count, GL_FALSE, data);
            break;
        case GL_FLOAT_MAT3:
            glUniformMatrix3fv(uniform->location, count, GL_FALSE, data);
            break;
        case GL_FLOAT:
        case GL_FLOAT_VEC2:
        case GL_FLOAT_VEC3:
            // A vec4 value set on a narrower declaration: its first components.
            if (mUniforms[value.handle].type == UniformType::Vec4) {
                // Values lie 4 floats apart, while glUniform3fv would step by 3, so elements are
                // set singly: element 1 reads from data[4]. The code counts on array elements
                // having consecutive locations.
                for (GLsizei element = 0; element < count; ++element) {
                    const float* v = data + element * 4;
                    const GLint location = uniform->location + element;
                    uniform->type == GL_FLOAT        ? glUniform1f(location, v[0])
                    : uniform->type == GL_FLOAT_VEC2 ? glUniform2f(location, v[0], v[1])
                                                     : glUniform3f(location, v[0], v[1], v[2]);
                }
            }
            break;
        default:
            // Sampler uniforms also end here; applyTextures sets their units.
            break;
        }
    }
}

void RendererGL::applyTextures(const RenderDraw& draw, const ProgramGL& program)
{
    // Stages the draw leaves empty keep what they hold: no program samples them.
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        const TextureBinding& binding = draw.bindings[stage];
        if (binding.texture == kInvalidHandle) {
            continue;
        }
        glActiveTexture(GL_TEXTURE0 + stage);
        const TextureGL& texture = mTextures[binding.texture];
        // The default marker selects the flags stored with the texture; other values override them
        // for this binding.
        const uint32_t flags = binding.flags == BGFX_SAMPLER_INTERNAL_DEFAULT ? texture.samplerFlags : binding.flags;
        glBindTexture(GL_TEXTURE_2D, texture.id);
        // A bound sampler object takes precedence over the texture's own parameters, so one
        // texture can be sampled differently at two stages.
        glBindSampler(stage, samplerFor(flags, texture.numMips > 1));
        if (binding.sampler != kInvalidHandle) {
            const ActiveUniform* sampler = findUniform(program, mUniforms[binding.sampler].name);
            if (sampler != nullptr) {
                // A sampler uniform holds the number of a texture unit, and the stage serves as
                // that number.
                glUniform1i(sampler->location, static_cast<GLint>(stage));
            }
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

void RendererGL::applyVertexLayout(const VertexLayout& layout)
{
    for (GLuint attrib = 0; attrib < mAttribCount; ++attrib) {
        uint8_t num = 0;
        AttribType::Enum type = AttribType::Float;
        bool normalized = false, asInt = false;
        if (!layout.decode(static_cast<Attrib::Enum>(attrib), num, type, normalized, asInt)) {
            // The array remembers attributes enabled for an earlier layout; left on, this one
            // would still fetch from the buffer it was set up with.
            glDisableVertexAttribArray(attrib);
            continue;
        }
        glEnableVertexAttribArray(attrib);
        // The pointer argument is a byte offset into the bound buffer, not an address.
        const uintptr_t bytes = layout.getOffset(static_cast<Attrib::Enum>(attrib));
        const void* offset = reinterpret_cast<const void*>(bytes);
        // The integer call delivers values unconverted to integer shader inputs; the other call
        // converts them to float. Float and Half take the latter even when asInt is set.
        if (asInt && type != AttribType::Float && type != AttribType::Half) {
            glVertexAttribIPointer(attrib, num, kAttribTypes[type], layout.getStride(), offset);
        } else {
            // GL accepts the packed 2_10_10_10 type only with four components here, so Uint10
            // passes 4 whatever num says.
            glVertexAttribPointer(attrib, type == AttribType::Uint10 ? 4 : num, kAttribTypes[type], normalized,
                                  layout.getStride(), offset);
        }
    }
}

} // namespace bgfx
