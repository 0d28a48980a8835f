// Context: lifecycle, frame execution, view state and the draw being recorded.
#include "context.h"

#include "memory.h"
#include "texture_format.h"
#include "trace.h"

#include <algorithm>
#include <cstring>

namespace bgfx {

// Records calls into a frame and plays it back. Setters fill mDraw, the draw being built, or
// mViews; submit() copies mDraw into mFrame with its view, program and uniform range, while
// blit(), readTexture() and requestScreenShot() append their own items. frame() then puts draws
// and blits in view order, passes the whole frame to the renderer, and only afterwards releases
// consumed memory and runs queued destroys, since recorded items refer to objects by handle. Calls
// that name dead objects are traced and then dropped or recorded with an invalid handle.
Context::Context(const Init& init, std::unique_ptr<RendererContextI> renderer)
    : mRenderer(std::move(renderer)), mResolution(init.resolution)
{
    // Each record table gets one slot per possible handle up front, so handle.idx indexes it
    // directly without a size check.
    mShaders.resize(mShaderHandles.capacity());
    mPrograms.resize(mProgramHandles.capacity());
    mUniforms.resize(mUniformHandles.capacity());
    mVertexBuffers.resize(mVertexBufferHandles.capacity());
    mDynamicVertexBuffers.resize(mDynamicVertexBufferHandles.capacity());
    mIndexBuffers.resize(mIndexBufferHandles.capacity());
    mTextures.resize(mTextureHandles.capacity());
    mFrameBuffers.resize(mFrameBufferHandles.capacity());
    // The frame refers to the view table instead of copying it, so view settings changed after a
    // draw was recorded still apply to that draw when frame() runs.
    mFrame.views = mViews;
    mFrame.clear();
}

Context::~Context()
{
    // What was recorded but never executed is dropped; what was consumed is
    // released so that every release callback runs exactly once.
    releaseFrameResources();
    for (const Memory* mem : mConsumed) {
        releaseMemory(mem);
    }
    // The back end frees its remaining objects with its GL context.
}

// The renderer fills the structure first; the limits written after it belong to the front end and
// replace whatever the renderer put in those fields.
void Context::fillCaps(Caps& caps) const
{
    mRenderer->fillCaps(caps);
    caps.limits.maxViews = kMaxViews;
    caps.limits.maxFrameBufferAttachments = kMaxAttachments;
    caps.limits.maxTextureSamplers = kMaxTextureStages;
    caps.limits.maxShaders = mShaderHandles.capacity();
    caps.limits.maxTextures = mTextureHandles.capacity();
    caps.limits.maxPrograms = mProgramHandles.capacity();
    caps.limits.maxUniforms = mUniformHandles.capacity();
    caps.limits.maxVertexBuffers = mVertexBufferHandles.capacity();
    caps.limits.maxIndexBuffers = mIndexBufferHandles.capacity();
    caps.limits.maxFrameBuffers = mFrameBufferHandles.capacity();
}

void Context::fillStats(Stats& stats) const
{
    stats.numTextures = mTextureHandles.used();
    stats.numFrameBuffers = mFrameBufferHandles.used();
}

// TextureFormat::Count means "keep the current format". A format that is refused does not cancel
// the call: the new size and flags are stored and the renderer is reset with the old format.
void Context::reset(uint32_t width, uint32_t height, uint32_t flags, TextureFormat::Enum format)
{
    mResolution.width = width;
    mResolution.height = height;
    mResolution.reset = flags;
    if (format != TextureFormat::Count && !isBackBufferFormat(format)) {
        BGFX_TRACE("reset: back-buffer format %d is not supported; keeping %d\n", format, mResolution.format);
    } else if (format != TextureFormat::Count) {
        mResolution.format = format;
    }
    mRenderer->reset(width, height, mResolution.format);
}

void Context::consume(const Memory* mem)
{
    if (mem != nullptr) {
        mConsumed.push_back(mem);
    }
}

// Returns the number of the frame just executed: the first call returns 1. The order matters, as
// submit() needs the recorded items, and the memory and objects behind them, which the later steps
// release.
uint32_t Context::frame()
{
    const auto byView = [](const auto& a, const auto& b) { return a.view < b.view; };
    // Passes submit in view order almost always; sorting only when needed
    // spares the sort's temporary buffer on every frame.
    if (!std::is_sorted(mFrame.draws.begin(), mFrame.draws.end(), byView)) {
        // The sort must be stable, because draws within a view rely on their recorded order: views
        // 2, 0, 2 become 0, 2, 2 with the two draws of view 2 as submitted. Each draw carries its
        // own uniform range, so moving it does not detach its values.
        std::stable_sort(mFrame.draws.begin(), mFrame.draws.end(), byView);
    }
    if (!std::is_sorted(mFrame.blits.begin(), mFrame.blits.end(), byView)) {
        std::stable_sort(mFrame.blits.begin(), mFrame.blits.end(), byView);
    }
    reportFeedbackDraws();
    mRenderer->submit(mFrame);
    releaseFrameResources();
    mFrame.clear();
    // The range indexes the frame's uniform list, so it starts from 0 again with the new frame.
    mDraw.uniformBegin = 0;
    return ++mFrameNumber;
}

void Context::releaseFrameResources()
{
    // Release callbacks may hand the layer new memory: release from the other
    // list. Both keep their capacity, so steady frames allocate nothing here.
    mReleasing.swap(mConsumed);
    for (const Memory* mem : mReleasing) {
        releaseMemory(mem);
    }
    mReleasing.clear();
    // Destroys may queue further destroys (a program's shaders, a frame
    // buffer's textures); those are executed in the same pass.
    for (size_t i = 0; i < mPendingDestroys.size(); ++i) {
        // Copied, and looped over by index, because executeDestroy() can append to this vector and
        // move its storage; a reference or iterator would then dangle.
        const auto pending = mPendingDestroys[i];
        executeDestroy(pending.first, pending.second);
    }
    mPendingDestroys.clear();
}

void Context::setViewClear(ViewId id, uint16_t flags, uint32_t rgba, float depth, uint8_t stencil)
{
    // View ids wrap instead of being rejected: id kMaxViews addresses view 0. The other view
    // calls, submit() and blit() do the same, so an id means the same view everywhere.
    ViewState& view = mViews[id % kMaxViews];
    view.clearFlags = flags;
    view.clearRgba = rgba;
    view.clearDepth = depth;
    view.clearStencil = stencil;
}

void Context::setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    ViewState& view = mViews[id % kMaxViews];
    view.x = x;
    view.y = y;
    view.width = width;
    view.height = height;
}

void Context::setViewFrameBuffer(ViewId id, FrameBufferHandle handle)
{
    if (isValid(handle) && !isFrameBuffer(handle)) {
        BGFX_TRACE("setViewFrameBuffer: view %u, frame buffer %u is not alive; using the back buffer\n", id,
                   handle.idx);
        // An invalid index stands for the back buffer, so a dead handle and a deliberately invalid
        // one end in the same state.
        handle.idx = kInvalidHandle;
    }
    mViews[id % kMaxViews].frameBuffer = handle.idx;
}

void Context::setViewTransform(ViewId id, const void* view, const void* proj)
{
    ViewState& state = mViews[id % kMaxViews];
    // A default-constructed view supplies the matrices for null arguments. Each pointer is handled
    // separately, so passing just a projection resets the view matrix.
    const ViewState identity;
    std::memcpy(state.view, view != nullptr ? view : identity.view, sizeof(state.view));
    std::memcpy(state.proj, proj != nullptr ? proj : identity.proj, sizeof(state.proj));
}

// Marks a view as used without recording a draw. Pending draw state is dropped as well, so nothing
// set before touch() reaches the next submit(); uniform values already recorded stay.
void Context::touch(ViewId id)
{
    mFrame.viewUsed[id % kMaxViews] = true;
    discard(BGFX_DISCARD_ALL);
}

void Context::setState(uint64_t state, uint32_t rgba)
{
    mDraw.state = state;
    mDraw.blendRgba = rgba;
}

void Context::setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    mDraw.scissor[0] = x;
    mDraw.scissor[1] = y;
    mDraw.scissor[2] = width;
    mDraw.scissor[3] = height;
}

// A bad stage drops the call, but a bad sampler or texture just invalidates that half of the
// binding. The stage is overwritten either way, so it cannot keep the texture of an earlier call.
void Context::setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags)
{
    if (stage >= kMaxTextureStages) {
        BGFX_TRACE("setTexture: stage %u is beyond the %u stages\n", stage, kMaxTextureStages);
        return;
    }
    if (isValid(sampler) && (!isUniform(sampler) || mUniforms[sampler.idx].type != UniformType::Sampler)) {
        BGFX_TRACE("setTexture: uniform %u is not a sampler\n", sampler.idx);
        sampler.idx = kInvalidHandle;
    }
    if (isValid(handle) && !isTexture(handle)) {
        BGFX_TRACE("setTexture: texture %u is not alive\n", handle.idx);
        handle.idx = kInvalidHandle;
    }
    mDraw.bindings[stage] = TextureBinding{handle.idx, sampler.idx, flags};
}

void Context::setUniform(UniformHandle handle, const void* value, uint16_t num)
{
    if (!isUniform(handle) || value == nullptr) {
        BGFX_TRACE("setUniform: uniform %u is not alive\n", handle.idx);
        return;
    }
    const UniformRecord& uniform = mUniforms[handle.idx];
    // Floats per element, indexed by uniform type, so the entries must follow the order of the
    // enum. Types with 0 carry no float data and leave at the check below.
    static const uint16_t kFloatsPerElement[UniformType::Count] = {0, 0, 4, 9, 16};
    const uint16_t floats = kFloatsPerElement[uniform.type];
    // Clamped to the declared size: a 9-float uniform created with num 2 and set with num 3 stores
    // 2 elements, 18 floats.
    const uint16_t count = std::min(num, uniform.num);
    if (floats == 0 || count == 0) {
        return;
    }
    const auto* data = static_cast<const float*>(value);
    // Taken before the insert, so it marks where this value begins. An offset stays right when the
    // vector grows and moves, which a pointer would not.
    const uint32_t offset = static_cast<uint32_t>(mFrame.uniformData.size());
    mFrame.uniformData.insert(mFrame.uniformData.end(), data, data + size_t(floats) * count);
    mFrame.uniforms.push_back(UniformValue{handle.idx, count, offset});
}

// Null leaves the pending matrix as it is; going back to the default takes a discard with
// BGFX_DISCARD_TRANSFORM.
void Context::setTransform(const void* mtx)
{
    if (mtx != nullptr) {
        std::memcpy(mDraw.model, mtx, sizeof(mDraw.model));
    }
}

void Context::setVertexBuffer(uint8_t stream, bool dynamic, uint16_t handle, uint32_t startVertex,
                              uint32_t numVertices)
{
    if (stream != 0) {
        BGFX_TRACE("setVertexBuffer: only stream 0 is supported (got %u)\n", stream);
        return;
    }
    // Static and dynamic buffers have separate handle spaces, so the index means nothing without
    // the flag. On failure the previously set buffer stays in place.
    if (!isVertexBuffer(dynamic, handle)) {
        BGFX_TRACE("setVertexBuffer: buffer %u is not alive\n", handle);
        return;
    }
    const uint32_t count = vertexBufferRecord(dynamic, handle).count;
    mDraw.dynamicVertexBuffer = dynamic;
    mDraw.vertexBuffer = handle;
    // The start is clamped first so that the subtraction below cannot wrap. With 100 vertices,
    // start 90 and 50 requested give 10; start 120 becomes 100 and leaves 0. A huge count
    // therefore means "to the end".
    mDraw.startVertex = std::min(startVertex, count);
    mDraw.numVertices = std::min(numVertices, count - mDraw.startVertex);
}

void Context::setIndexBuffer(IndexBufferHandle handle, uint32_t firstIndex, uint32_t numIndices)
{
    if (!isIndexBuffer(handle)) {
        BGFX_TRACE("setIndexBuffer: buffer %u is not alive\n", handle.idx);
        return;
    }
    const uint32_t count = mIndexBuffers[handle.idx].count;
    mDraw.indexBuffer = handle.idx;
    // Same clamping as for vertices: of 36 indices, starting at 30 with UINT32_MAX requested
    // leaves 6.
    mDraw.startIndex = std::min(firstIndex, count);
    mDraw.numIndices = std::min(numIndices, count - mDraw.startIndex);
}

void Context::submit(ViewId id, ProgramHandle program, uint8_t flags)
{
    const ViewId view = id % kMaxViews;
    // Set before the program check, so the view counts as used even if no draw is recorded.
    mFrame.viewUsed[view] = true;
    if (!isProgram(program)) {
        // Reported once: a missing shader would otherwise fill the trace every frame.
        if (!mReportedMissingProgram) {
            BGFX_TRACE("submit: view %u, program %u is not alive; nothing drawn\n", view, program.idx);
            mReportedMissingProgram = true;
        }
    } else if (mDraw.vertexBuffer != kInvalidHandle) {
        // A copy, because mDraw lives on as the next pending draw; the flags decide how much of it
        // discard() resets.
        RenderDraw draw = mDraw;
        draw.view = view;
        draw.program = program.idx;
        // The draw owns the values from uniformBegin up to, not including, uniformEnd. Three
        // values before the first draw give it 0 to 3; two more before the second give 3 to 5.
        draw.uniformEnd = static_cast<uint32_t>(mFrame.uniforms.size());
        mFrame.draws.push_back(draw);
        // Uniform values apply to the draw that follows them.
        mDraw.uniformBegin = draw.uniformEnd;
    }
    // Runs for a draw that was not recorded too, so its state does not leak into the next one.
    discard(flags);
}

// Resets the chosen parts of the pending draw to the defaults of a fresh RenderDraw. The uniform
// range is left alone, since it tracks a position in the frame's list and is not draw state.
void Context::discard(uint8_t flags)
{
    const RenderDraw defaults;
    if (flags & BGFX_DISCARD_BINDINGS) {
        std::copy(std::begin(defaults.bindings), std::end(defaults.bindings), std::begin(mDraw.bindings));
    }
    if (flags & BGFX_DISCARD_INDEX_BUFFER) {
        mDraw.indexBuffer = defaults.indexBuffer;
        mDraw.startIndex = defaults.startIndex;
        mDraw.numIndices = defaults.numIndices;
    }
    // The state flag covers the blend colour and the scissor rectangle as well.
    if (flags & BGFX_DISCARD_STATE) {
        mDraw.state = defaults.state;
        mDraw.blendRgba = defaults.blendRgba;
        std::copy(std::begin(defaults.scissor), std::end(defaults.scissor), std::begin(mDraw.scissor));
    }
    if (flags & BGFX_DISCARD_TRANSFORM) {
        std::memcpy(mDraw.model, defaults.model, sizeof(mDraw.model));
    }
    if (flags & BGFX_DISCARD_VERTEX_STREAMS) {
        mDraw.vertexBuffer = defaults.vertexBuffer;
        mDraw.dynamicVertexBuffer = false;
        mDraw.startVertex = defaults.startVertex;
        mDraw.numVertices = defaults.numVertices;
    }
}

void Context::blit(ViewId id, TextureHandle dst, uint8_t dstMip, uint16_t dstX, uint16_t dstY, TextureHandle src,
                   uint8_t srcMip, uint16_t srcX, uint16_t srcY, uint16_t width, uint16_t height)
{
    if (!isTexture(dst) || !isTexture(src)) {
        BGFX_TRACE("blit: texture %u or %u is not alive\n", src.idx, dst.idx);
        return;
    }
    const TextureRecord& from = mTextures[src.idx];
    const TextureRecord& to = mTextures[dst.idx];
    if (srcMip >= from.numMips || dstMip >= to.numMips) {
        BGFX_TRACE("blit: mip %u or %u does not exist\n", srcMip, dstMip);
        return;
    }
    // Size of a mip level, never below 1: width 300 at mip 2 is 75, height 4 at mip 3 would shift
    // to 0 and becomes 1.
    const auto extent = [](uint16_t size, uint8_t mip) { return std::max(1, size >> mip); };
    const int srcW = extent(from.width, srcMip), srcH = extent(from.height, srcMip);
    const int dstW = extent(to.width, dstMip), dstH = extent(to.height, dstMip);
    // Clip to both textures; an empty rectangle copies nothing.
    const int w = std::min({int(width), srcW - srcX, dstW - dstX});
    // Signed arithmetic lets an origin past the edge go negative: with a source height of 64, srcY
    // 60 leaves 4 rows and srcY 70 gives -6, which the next check drops.
    const int h = std::min({int(height), srcH - srcY, dstH - dstY});
    if (w <= 0 || h <= 0) {
        return;
    }
    const BlitItem item{static_cast<ViewId>(id % kMaxViews), src.idx, dst.idx, srcMip, dstMip, srcX,
                        srcY, dstX, dstY, static_cast<uint16_t>(w), static_cast<uint16_t>(h)};
    // Tested after clipping, so the overlap is judged on the region that would really be copied.
    if (!isOverlappingBlit(item)) {
        mFrame.blits.push_back(item);
    }
}

// Returns the frame number at which the data is there: after frame() returned 7 a read gives 8,
// the value the next frame() returns. A refused read gives 7, already reached, so a waiting caller
// does not hang. The destination must stay valid until that frame has run.
uint32_t Context::readTexture(TextureHandle handle, void* data, uint8_t mip)
{
    if (!isTexture(handle) || data == nullptr || mip >= mTextures[handle.idx].numMips) {
        BGFX_TRACE("readTexture: texture %u (mip %u) cannot be read\n", handle.idx, mip);
        return mFrameNumber;
    }
    mFrame.reads.push_back(ReadItem{handle.idx, data, mip});
    return mFrameNumber + 1;
}

void Context::requestScreenShot(FrameBufferHandle handle, const char* filePath)
{
    // An invalid handle passes, as it does for views; a handle that looks valid but is dead is
    // refused.
    if ((isValid(handle) && !isFrameBuffer(handle)) || filePath == nullptr) {
        BGFX_TRACE("requestScreenShot: frame buffer %u cannot be read\n", handle.idx);
        return;
    }
    mFrame.screenShots.push_back(ScreenShotItem{handle.idx, filePath});
}

} // namespace bgfx
