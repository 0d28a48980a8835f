// The public functions: lifecycle and renderer choice here, everything else
// forwarded to the running Context. Without a running layer, calls do nothing,
// creations return the invalid handle, and handed-over memory is released.
#include "context.h"
#include "memory.h"
#include "renderer.h"
#include "texture_format.h"
#include "trace.h"

#include <cstring>

namespace bgfx {

namespace {

// A plain pointer on purpose: a layer the host never shut down is left alone
// at exit, when the GL driver may already have been torn down.
Context* sContext = nullptr;
// Lives outside the Context, so a host can set it before init, and shutdown leaves it as it is.
PlatformData sPlatformData;
// Static storage starts zeroed, and getCaps uses that zero state to tell that nothing has been
// filled in yet. fillCaps rewrites the struct in place, so a pointer from getCaps keeps its
// address while the contents change at init and shutdown.
Caps sCaps;

// Writes the answers for a process without a running layer first, then lets a running context
// overwrite them. It reads sContext, so init calls it after setting the pointer and shutdown after
// clearing it.
void fillCaps()
{
    std::memset(&sCaps, 0, sizeof(sCaps));
    sCaps.rendererType = RendererType::Noop;
    sCaps.homogeneousDepth = true;
    sCaps.numGPUs = 1;
    // Must stay non-zero: getCaps takes a zero here as the sign that the caps were never filled.
    sCaps.limits.maxDrawCalls = 1023;
    for (int format = 0; format < TextureFormat::Count; ++format) {
        // The same predicate as in isTextureValid, so the table and that function agree on every
        // format.
        sCaps.formats[format] = isStorableFormat(static_cast<TextureFormat::Enum>(format)) ? 1 : 0;
    }
    if (sContext) {
        sContext->fillCaps(sCaps);
    }
}

// Releases memory handed to a call that cannot run.
template <typename Handle>
Handle refuse(const Memory* mem)
{
    // mem may be null here, because the texture creations take it as optional. The handle type
    // cannot be deduced from the argument, so each caller names it.
    releaseMemory(mem);
    return BGFX_INVALID_HANDLE;
}

} // namespace

// The result is the number available, not the number written. With OpenGL available and max 1,
// enums receives Noop alone and the result is 2, so a first call with the defaults tells how large
// an array is needed.
uint8_t getSupportedRenderers(uint8_t max, RendererType::Enum* enums)
{
    RendererType::Enum supported[2];
    uint8_t count = 0;
    supported[count++] = RendererType::Noop;
    if (isRendererGLSupported()) {
        supported[count++] = RendererType::OpenGL;
    }
    if (enums != nullptr) {
        for (uint8_t i = 0; i < count && i < max; ++i) {
            enums[i] = supported[i];
        }
    }
    return count;
}

const char* getRendererName(RendererType::Enum type)
{
    // Indexed by the enum value, so the order must match RendererType: OpenGL is 8 and finds the
    // ninth entry. A renderer added to the enum without a name here would leave a null pointer at
    // the end, with no compile error.
    static const char* const kNames[RendererType::Count] = {
        "Noop", "Direct3D 9", "Direct3D 11", "Direct3D 12", "GNM", "Metal",
        "NVN",  "OpenGL ES",  "OpenGL",      "Vulkan",      "WebGPU"};
    // Count is a legal setting in Init, so it can arrive here and must not index past the table.
    return type < RendererType::Count ? kNames[type] : "Unknown";
}

void setPlatformData(const PlatformData& data)
{
    sPlatformData = data;
}

bool init(const Init& settings)
{
    // Checked before the callback is installed, so a refused second init leaves the first host's
    // callback in place and the trace line goes there.
    if (sContext) {
        BGFX_TRACE("init: the layer is already running; keeping the first start\n");
        return false;
    }
    // Installed before the renderer is chosen and started, so that reports from those steps
    // already reach this host.
    setTraceCallback(settings.callback);
    RendererType::Enum type = settings.type;
    // Noop and OpenGL are taken at their word: an OpenGL request that cannot start makes init fail
    // and does not fall back to Noop. Count chooses silently, while a request such as Vulkan is
    // traced first and then replaced the same way.
    if (type != RendererType::Noop && type != RendererType::OpenGL) {
        if (type != RendererType::Count) {
            BGFX_TRACE("init: renderer %s is not offered; choosing another\n", getRendererName(type));
        }
        type = isRendererGLSupported() ? RendererType::OpenGL : RendererType::Noop;
    }
    // settings is const, so the format correction goes into a copy. Both the renderer and the
    // Context are built from that copy and therefore see the same back-buffer format.
    Init checked = settings;
    if (!isBackBufferFormat(checked.resolution.format)) {
        BGFX_TRACE("init: back-buffer format %d is not supported; using RGBA8\n", checked.resolution.format);
        checked.resolution.format = TextureFormat::RGBA8;
    }
    std::unique_ptr<RendererContextI> renderer =
        type == RendererType::OpenGL ? createRendererGL(checked) : createRendererNoop(checked);
    if (!renderer) {
        // Reported while the callback is still installed; the next line drops it.
        BGFX_FATAL(Fatal::UnableToInitialize, "init: renderer %s failed to start", getRendererName(type));
        // The callback is borrowed. After a failed start the host may destroy it, so no pointer to
        // it is kept.
        setTraceCallback(nullptr);
        return false;
    }
    // The Context takes over the renderer. From here on the public functions forward instead of
    // refusing.
    sContext = new Context(checked, std::move(renderer));
    fillCaps();
    return true;
}

void shutdown()
{
    // The back end frees its objects through the context, wherever it was last current.
    if (sContext) {
        sContext->makeCurrent();
    }
    // Deleting null does nothing, so shutdown may be called without a running layer or twice in a
    // row.
    delete sContext;
    sContext = nullptr;
    freeSpareMemory();
    // Comes after the delete, so that anything reported during destruction still reaches the host,
    // and the borrowed pointer is then forgotten.
    setTraceCallback(nullptr);
    // With sContext null this puts the caps back to the Noop answers.
    fillCaps();
}

bool makeCurrent()
{
    // True without a layer, so a caller that brackets its work with makeCurrent and releaseCurrent
    // need not treat that case as a failure.
    return sContext ? sContext->makeCurrent() : true;
}

void releaseCurrent()
{
    if (sContext) {
        sContext->releaseCurrent();
    }
}

void reset(uint32_t width, uint32_t height, uint32_t flags, TextureFormat::Enum format)
{
    if (sContext) {
        sContext->reset(width, height, flags, format);
    }
}

uint32_t frame(bool capture)
{
    return sContext ? sContext->frame() : 0;
}

RendererType::Enum getRendererType()
{
    // Noop stands both for a running Noop back end and for no layer at all; the result does not
    // tell them apart.
    return sContext ? sContext->getRendererType() : RendererType::Noop;
}

const Stats* getStats()
{
    static Stats sStats;
    // The one static struct is reused, so it is cleared on each call: counts from an earlier call
    // must not survive a shutdown. A caller comparing two moments has to copy the first result.
    sStats = Stats{};
    if (sContext) {
        sContext->fillStats(sStats);
    }
    return &sStats;
}

const Caps* getCaps()
{
    // Serves a call made before the first init; init and shutdown fill the caps themselves.
    if (sCaps.limits.maxDrawCalls == 0) {
        fillCaps();
    }
    return &sCaps;
}

ShaderHandle createShader(const Memory* mem)
{
    return sContext ? sContext->createShader(mem) : refuse<ShaderHandle>(mem);
}

ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders)
{
    // The macro expands to a braced initialiser, so this reads ProgramHandle{0xFFFF}. No memory is
    // handed over here, hence no refuse.
    return sContext ? sContext->createProgram(vsh, fsh, destroyShaders) : ProgramHandle BGFX_INVALID_HANDLE;
}

UniformHandle createUniform(const char* name, UniformType::Enum type, uint16_t num)
{
    return sContext ? sContext->createUniform(name, type, num) : UniformHandle BGFX_INVALID_HANDLE;
}

VertexBufferHandle createVertexBuffer(const Memory* mem, const VertexLayout& layout, uint16_t flags)
{
    return sContext ? sContext->createVertexBuffer(mem, layout, flags) : refuse<VertexBufferHandle>(mem);
}

DynamicVertexBufferHandle createDynamicVertexBuffer(const Memory* mem, const VertexLayout& layout, uint16_t flags)
{
    return sContext ? sContext->createDynamicVertexBuffer(mem, layout, flags) : refuse<DynamicVertexBufferHandle>(mem);
}

IndexBufferHandle createIndexBuffer(const Memory* mem, uint16_t flags)
{
    return sContext ? sContext->createIndexBuffer(mem, flags) : refuse<IndexBufferHandle>(mem);
}

bool isTextureValid(uint16_t depth, bool cubeMap, uint16_t numLayers, TextureFormat::Enum format, uint64_t flags)
{
    // Needs no context, so it also answers before init. Depth 0 and 1 both count as 2-D, and 0 and
    // 1 layers both as a single layer; flags do not affect the answer.
    return depth <= 1 && !cubeMap && numLayers <= 1 && isStorableFormat(format);
}

TextureHandle createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                              TextureFormat::Enum format, uint64_t flags, const Memory* mem)
{
    return sContext ? sContext->createTexture2D(width, height, hasMips, numLayers, format, flags, mem)
                    : refuse<TextureHandle>(mem);
}

TextureHandle createTexture3D(uint16_t width, uint16_t height, uint16_t depth, bool hasMips,
                              TextureFormat::Enum format, uint64_t flags, const Memory* mem)
{
    BGFX_TRACE("createTexture3D: 3-D textures are not supported\n");
    // The comma expression first hands mem to the context, which then owns its release, and then
    // yields the invalid handle. Only without a context is mem released directly.
    return sContext ? (sContext->consume(mem), TextureHandle BGFX_INVALID_HANDLE) : refuse<TextureHandle>(mem);
}

TextureHandle createTextureCube(uint16_t size, bool hasMips, uint16_t numLayers, TextureFormat::Enum format,
                                uint64_t flags, const Memory* mem)
{
    BGFX_TRACE("createTextureCube: cube maps are not supported\n");
    return sContext ? (sContext->consume(mem), TextureHandle BGFX_INVALID_HANDLE) : refuse<TextureHandle>(mem);
}

TextureHandle createTexture(const Memory* mem, uint64_t flags, uint8_t skip, TextureInfo* info)
{
    BGFX_TRACE("createTexture: texture containers are not supported\n");
    // info is not written, so the invalid handle is the only sign of failure.
    return sContext ? (sContext->consume(mem), TextureHandle BGFX_INVALID_HANDLE) : refuse<TextureHandle>(mem);
}

void updateTexture2D(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t width,
                     uint16_t height, const Memory* mem, uint16_t pitch)
{
    if (sContext) {
        // layer is not passed on, as textures have a single layer.
        sContext->updateTexture2D(handle, mip, x, y, width, height, mem, pitch);
    } else {
        releaseMemory(mem);
    }
}

uint32_t readTexture(TextureHandle handle, void* data, uint8_t mip)
{
    // Without a layer, data is never written and the result is 0.
    return sContext ? sContext->readTexture(handle, data, mip) : 0;
}

void requestScreenShot(FrameBufferHandle handle, const char* filePath)
{
    if (sContext) {
        sContext->requestScreenShot(handle, filePath);
    }
}

uintptr_t overrideInternal(TextureHandle handle, uintptr_t ptr)
{
    return sContext ? sContext->overrideInternal(handle, ptr) : 0;
}

FrameBufferHandle createFrameBuffer(uint16_t width, uint16_t height, TextureFormat::Enum format, uint64_t flags)
{
    return sContext ? sContext->createFrameBuffer(width, height, format, flags) : FrameBufferHandle BGFX_INVALID_HANDLE;
}

FrameBufferHandle createFrameBuffer(uint8_t num, const Attachment* attachment, bool destroyTextures)
{
    return sContext ? sContext->createFrameBuffer(num, attachment, destroyTextures)
                    : FrameBufferHandle BGFX_INVALID_HANDLE;
}

TextureHandle getTexture(FrameBufferHandle handle, uint8_t attachment)
{
    return sContext ? sContext->getTexture(handle, attachment) : TextureHandle BGFX_INVALID_HANDLE;
}

// The loop form makes the macro one statement that takes a semicolon. The call is pasted behind
// the pointer, so its arguments are not evaluated without a layer, and any result is discarded.
#define BGFX_FORWARD(call) \
    do {                   \
        if (sContext) {    \
            sContext->call; \
        }                  \
    } while (false)

void setName(ShaderHandle handle, const char* name, int32_t len) { BGFX_FORWARD(setName(handle, name, len)); }
void setName(TextureHandle handle, const char* name, int32_t len) { BGFX_FORWARD(setName(handle, name, len)); }
void setName(FrameBufferHandle handle, const char* name, int32_t len) { BGFX_FORWARD(setName(handle, name, len)); }
void setName(VertexBufferHandle handle, const char* name, int32_t len) { BGFX_FORWARD(setName(handle, name, len)); }
void setName(IndexBufferHandle handle, const char* name, int32_t len) { BGFX_FORWARD(setName(handle, name, len)); }

// Each handle kind is its own struct type, so overload resolution picks the matching Context
// function although all of them hold just an idx.
void destroy(ShaderHandle handle) { BGFX_FORWARD(destroy(handle)); }
void destroy(ProgramHandle handle) { BGFX_FORWARD(destroy(handle)); }
void destroy(UniformHandle handle) { BGFX_FORWARD(destroy(handle)); }
void destroy(VertexBufferHandle handle) { BGFX_FORWARD(destroy(handle)); }
void destroy(DynamicVertexBufferHandle handle) { BGFX_FORWARD(destroy(handle)); }
void destroy(IndexBufferHandle handle) { BGFX_FORWARD(destroy(handle)); }
void destroy(TextureHandle handle) { BGFX_FORWARD(destroy(handle)); }
void destroy(FrameBufferHandle handle) { BGFX_FORWARD(destroy(handle)); }

void setViewClear(ViewId id, uint16_t flags, uint32_t rgba, float depth, uint8_t stencil)
{
    BGFX_FORWARD(setViewClear(id, flags, rgba, depth, stencil));
}

void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    BGFX_FORWARD(setViewRect(id, x, y, width, height));
}

void setViewFrameBuffer(ViewId id, FrameBufferHandle handle) { BGFX_FORWARD(setViewFrameBuffer(id, handle)); }
void setViewTransform(ViewId id, const void* view, const void* proj) { BGFX_FORWARD(setViewTransform(id, view, proj)); }
void touch(ViewId id) { BGFX_FORWARD(touch(id)); }
void setState(uint64_t state, uint32_t rgba) { BGFX_FORWARD(setState(state, rgba)); }
uint16_t setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    BGFX_FORWARD(setScissor(x, y, width, height));
    return 0;
}

void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags)
{
    BGFX_FORWARD(setTexture(stage, sampler, handle, flags));
}

void setUniform(UniformHandle handle, const void* value, uint16_t num) { BGFX_FORWARD(setUniform(handle, value, num)); }

uint32_t setTransform(const void* mtx, uint16_t num)
{
    // Only the matrix pointer goes on, since one model matrix is kept per draw whatever num says.
    BGFX_FORWARD(setTransform(mtx));
    return 0;
}

void setVertexBuffer(uint8_t stream, VertexBufferHandle handle, uint32_t startVertex, uint32_t numVertices)
{
    // Static and dynamic buffers share one Context function. The bare idx no longer carries its
    // handle type, so the flag says which kind it belongs to: false here, true in the overload
    // below.
    BGFX_FORWARD(setVertexBuffer(stream, false, handle.idx, startVertex, numVertices));
}

void setVertexBuffer(uint8_t stream, DynamicVertexBufferHandle handle, uint32_t startVertex, uint32_t numVertices)
{
    BGFX_FORWARD(setVertexBuffer(stream, true, handle.idx, startVertex, numVertices));
}

void setIndexBuffer(IndexBufferHandle handle, uint32_t firstIndex, uint32_t numIndices)
{
    BGFX_FORWARD(setIndexBuffer(handle, firstIndex, numIndices));
}

void submit(ViewId id, ProgramHandle program, uint32_t depth, uint8_t flags)
{
    // depth is not passed on, because draws run in submission order within a view.
    BGFX_FORWARD(submit(id, program, flags));
}

void blit(ViewId id, TextureHandle dst, uint8_t dstMip, uint16_t dstX, uint16_t dstY, uint16_t dstZ,
          TextureHandle src, uint8_t srcMip, uint16_t srcX, uint16_t srcY, uint16_t srcZ, uint16_t width,
          uint16_t height, uint16_t depth)
{
    // The z positions and depth stop here, as blits work on 2-D textures.
    BGFX_FORWARD(blit(id, dst, dstMip, dstX, dstY, src, srcMip, srcX, srcY, width, height));
}

void blit(ViewId id, TextureHandle dst, uint16_t dstX, uint16_t dstY, TextureHandle src, uint16_t srcX,
          uint16_t srcY, uint16_t width, uint16_t height)
{
    // The short form copies between mip 0 of both textures.
    BGFX_FORWARD(blit(id, dst, 0, dstX, dstY, src, 0, srcX, srcY, width, height));
}

#undef BGFX_FORWARD

} // namespace bgfx
