// The bgfx subset: a deferred, single-threaded rendering layer with an OpenGL
// back end (headless EGL) and a Noop back end.
//
// Threads: one thread at a time, the one on which the GL context is current
// (the thread that called init, or the last one that called makeCurrent).
//
// Calls record; frame() executes: for views in ascending order the blits, the
// view's clear (when the view was touched or drawn), its draws in submission
// order; then the readTexture copies; then the release callbacks of consumed
// memory and the deferred destroys. Creating objects and updating textures
// happen at the call.
//
// Render targets are top-row-first: clip y = +1 is memory row 0 and texture
// v = 0 is memory row 0, so uploads and read-backs need no flip.
//
// Failures never stop the host: creation failures return the invalid handle
// (0xFFFF) and report through CallbackI::traceVargs or CallbackI::fatal.
#pragma once

#include <cstdarg>
#include <cstdint>

#include <bgfx/defines.h>
#include <bimg/bimg.h>

namespace bx {
class AllocatorI;
}

namespace bgfx {

constexpr uint16_t kInvalidHandle = UINT16_MAX;

#define BGFX_LAYER_HANDLE(name)                                                  \
    struct name {                                                                \
        uint16_t idx;                                                            \
    };                                                                           \
    inline bool isValid(name handle) { return handle.idx != bgfx::kInvalidHandle; }

BGFX_LAYER_HANDLE(DynamicIndexBufferHandle)
BGFX_LAYER_HANDLE(DynamicVertexBufferHandle)
BGFX_LAYER_HANDLE(FrameBufferHandle)
BGFX_LAYER_HANDLE(IndexBufferHandle)
BGFX_LAYER_HANDLE(ProgramHandle)
BGFX_LAYER_HANDLE(ShaderHandle)
BGFX_LAYER_HANDLE(TextureHandle)
BGFX_LAYER_HANDLE(UniformHandle)
BGFX_LAYER_HANDLE(VertexBufferHandle)
BGFX_LAYER_HANDLE(VertexLayoutHandle)

#undef BGFX_LAYER_HANDLE

#define BGFX_INVALID_HANDLE {bgfx::kInvalidHandle}

using ViewId = uint16_t;

// Published numbering. Only Noop and OpenGL are implemented.
struct RendererType {
    enum Enum {
        Noop,
        Direct3D9,
        Direct3D11,
        Direct3D12,
        Gnm,
        Metal,
        Nvn,
        OpenGLES,
        OpenGL,
        Vulkan,
        WebGPU,
        Count
    };
};

using TextureFormat = bimg::TextureFormat;

struct Fatal {
    enum Enum { DebugCheck, InvalidShader, UnableToInitialize, UnableToCreateTexture, DeviceLost, Count };
};

struct Access {
    enum Enum { Read, Write, ReadWrite, Count };
};

struct Attrib {
    enum Enum {
        Position,
        Normal,
        Tangent,
        Bitangent,
        Color0,
        Color1,
        Color2,
        Color3,
        Indices,
        Weight,
        TexCoord0,
        TexCoord1,
        TexCoord2,
        TexCoord3,
        TexCoord4,
        TexCoord5,
        TexCoord6,
        TexCoord7,
        Count
    };
};

struct AttribType {
    enum Enum { Uint8, Uint10, Int16, Half, Float, Count };
};

struct UniformType {
    enum Enum { Sampler, End, Vec4, Mat3, Mat4, Count };
};

// The host's receiver of the layer's reports. Slot order is part of the
// interface. Called on the rendering thread.
class CallbackI {
public:
    virtual ~CallbackI() = 0;
    // A failure. Code DebugCheck is a broken contract; after any other code the
    // layer goes on (the failed object is the invalid handle).
    virtual void fatal(const char* filePath, uint16_t line, Fatal::Enum code, const char* str) = 0;
    // A diagnostic line; argList is valid for this call only.
    virtual void traceVargs(const char* filePath, uint16_t line, const char* format, va_list argList) = 0;
    virtual void profilerBegin(const char* name, uint32_t abgr, const char* filePath, uint16_t line) = 0;
    virtual void profilerBeginLiteral(const char* name, uint32_t abgr, const char* filePath, uint16_t line) = 0;
    virtual void profilerEnd() = 0;
    virtual uint32_t cacheReadSize(uint64_t id) = 0;
    virtual bool cacheRead(uint64_t id, void* data, uint32_t size) = 0;
    virtual void cacheWrite(uint64_t id, const void* data, uint32_t size) = 0;
    virtual void screenShot(const char* filePath, uint32_t width, uint32_t height, uint32_t pitch, const void* data,
                            uint32_t size, bool yflip) = 0;
    virtual void captureBegin(uint32_t width, uint32_t height, uint32_t pitch, TextureFormat::Enum format,
                              bool yflip) = 0;
    virtual void captureEnd() = 0;
    virtual void captureFrame(const void* data, uint32_t size) = 0;
};

inline CallbackI::~CallbackI() = default;

// Native handles of the host. Accepted and ignored: the layer renders headless.
struct PlatformData {
    void* ndt = nullptr;
    void* nwh = nullptr;
    void* context = nullptr;
    void* backBuffer = nullptr;
    void* backBufferDS = nullptr;
};

// The internal back buffer that views without a frame buffer draw into.
struct Resolution {
    TextureFormat::Enum format = TextureFormat::RGBA8;
    uint32_t width = 1280;
    uint32_t height = 720;
    uint32_t reset = BGFX_RESET_NONE;
    uint8_t numBackBuffers = 2;
    uint8_t maxFrameLatency = 0;
};

struct Init {
    Init() = default;
    // Count picks the best available: OpenGL when EGL works, else Noop.
    RendererType::Enum type = RendererType::Count;
    uint16_t vendorId = BGFX_PCI_ID_NONE;
    uint16_t deviceId = 0;
    bool debug = false;
    bool profile = false;
    PlatformData platformData;
    Resolution resolution;
    // Borrowed until shutdown; null sends reports to the debugger output.
    CallbackI* callback = nullptr;
    bx::AllocatorI* allocator = nullptr;
};

// The live-object counts of bgfx's statistics.
struct Stats {
    uint16_t numTextures;
    uint16_t numFrameBuffers;
};

struct Caps {
    RendererType::Enum rendererType;
    uint64_t supported;
    uint16_t vendorId;
    uint16_t deviceId;
    // Clip-space depth in [-1, 1] (true) or [0, 1].
    bool homogeneousDepth;
    // Always false: targets are top-row-first.
    bool originBottomLeft;
    uint8_t numGPUs;

    struct Limits {
        uint32_t maxDrawCalls;
        uint32_t maxTextureSize;
        uint32_t maxViews;
        uint32_t maxFrameBufferAttachments;
        uint32_t maxTextureSamplers;
        uint32_t maxShaders;
        uint32_t maxTextures;
        uint32_t maxPrograms;
        uint32_t maxUniforms;
        uint32_t maxVertexBuffers;
        uint32_t maxIndexBuffers;
        uint32_t maxFrameBuffers;
    } limits;

    // Per format: non-zero when the format can be a 2-D texture and target.
    uint16_t formats[TextureFormat::Count];
};

// A block of bytes handed to the layer. Which functions consume it, and when it
// is released, is stated at each one; a consumed block must not be reused.
struct Memory {
    uint8_t* data;
    uint32_t size;
};

using ReleaseFn = void (*)(void* ptr, void* userData);

struct TextureInfo {
    TextureFormat::Enum format;
    uint32_t storageSize;
    uint16_t width;
    uint16_t height;
    uint16_t depth;
    uint16_t numLayers;
    uint8_t numMips;
    uint8_t bitsPerPixel;
    bool cubeMap;
};

struct Attachment {
    void init(TextureHandle handle, Access::Enum access = Access::Write, uint16_t layer = 0, uint16_t mip = 0,
              uint8_t resolve = BGFX_RESOLVE_AUTO_GEN_MIPS);

    Access::Enum access;
    TextureHandle handle;
    uint16_t mip;
    uint16_t layer;
    uint8_t resolve;
};

// Layout of one vertex: attributes in the order added, tightly packed.
class VertexLayout {
public:
    VertexLayout();
    VertexLayout& begin(RendererType::Enum renderer = RendererType::Noop);
    VertexLayout& add(Attrib::Enum attrib, uint8_t num, AttribType::Enum type, bool normalized = false,
                      bool asInt = false);
    VertexLayout& skip(uint8_t num);
    void end();

    bool has(Attrib::Enum attrib) const { return m_attributes[attrib] != UINT16_MAX; }
    // Decodes attribute attrib; false when the layout lacks it.
    bool decode(Attrib::Enum attrib, uint8_t& num, AttribType::Enum& type, bool& normalized, bool& asInt) const;
    uint16_t getOffset(Attrib::Enum attrib) const { return m_offset[attrib]; }
    uint16_t getStride() const { return m_stride; }
    uint32_t getSize(uint32_t num) const { return num * m_stride; }

    uint32_t m_hash;
    uint16_t m_stride;
    uint16_t m_offset[Attrib::Count];
    // Packed: count - 1 in bits 0-1, type in 3-5, normalized bit 6, asInt bit 7;
    // UINT16_MAX when absent.
    uint16_t m_attributes[Attrib::Count];
};

// ---- Lifecycle ----------------------------------------------------------

// Fills up to max entries (none when enums is null) with the renderers this
// process can run: Noop always, OpenGL when an EGL display and a 3.3 core
// context can be made. Returns the number available.
uint8_t getSupportedRenderers(uint8_t max = 0, RendererType::Enum* enums = nullptr);
const char* getRendererName(RendererType::Enum type);

// Accepted and kept; the headless back end ignores it.
void setPlatformData(const PlatformData& data);

// Starts the layer. While running, a second init refuses (false) and keeps the
// first start's settings. False when the renderer cannot start.
bool init(const Init& init = {});
// Ends the layer: destroys every object and the GL context. A later init
// starts afresh.
void shutdown();
// Threads (an addition of this layer): the GL context is current on one thread
// at a time, and init makes it current on the thread that starts the layer. A
// caller that may be entered from any thread calls makeCurrent before its first
// call of the layer and releaseCurrent before it returns, so that the next
// caller's thread can take the context; releaseCurrent gives the thread back
// the EGL context it had before (a host's own). makeCurrent is false when the
// context is current on another thread; both do nothing without a running GL
// back end.
bool makeCurrent();
void releaseCurrent();
// Resizes the internal back buffer; format Count keeps the current one.
void reset(uint32_t width, uint32_t height, uint32_t flags = BGFX_RESET_NONE,
           TextureFormat::Enum format = TextureFormat::Count);
// Executes everything recorded since the last frame (see the top of the file).
// Returns the number of the frame just executed. Harmless when nothing is
// recorded or the layer is not running.
uint32_t frame(bool capture = false);
// The running renderer; Noop when not running (also after a failed init).
RendererType::Enum getRendererType();
// Valid until shutdown.
const Caps* getCaps();
// Objects alive now (all zero when the layer is not running); valid until the
// next call.
const Stats* getStats();

// ---- Memory ---------------------------------------------------------------

// A block owned by the layer, released after the frame() that consumed it.
const Memory* alloc(uint32_t size);
// A copy of data, owned by the layer.
const Memory* copy(const void* data, uint32_t size);
// Borrows data, not copied: it must stay valid until the frame() after the
// call that consumes it has returned. releaseFn (when set) is called exactly
// once, inside that frame(), with (data, userData).
const Memory* makeRef(const void* data, uint32_t size, ReleaseFn releaseFn = nullptr, void* userData = nullptr);

// ---- Shaders, programs and uniforms -----------------------------------------

// mem holds a shader container (see libs/bgfx/src/shader_container.h; a
// trailing NUL is allowed). The stage comes from the container. Consumes mem.
ShaderHandle createShader(const Memory* mem);
// fsh may be invalid (a vertex-only program). With destroyShaders the shaders
// go away with the program.
ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh = BGFX_INVALID_HANDLE, bool destroyShaders = false);
// Uniforms are shared by name across the process: creating an existing name
// returns the same handle, with the larger of the counts; every create needs
// its own destroy.
UniformHandle createUniform(const char* name, UniformType::Enum type, uint16_t num = 1);

// ---- Buffers ----------------------------------------------------------------

// The buffers copy mem at the call and consume it.
VertexBufferHandle createVertexBuffer(const Memory* mem, const VertexLayout& layout, uint16_t flags = BGFX_BUFFER_NONE);
DynamicVertexBufferHandle createDynamicVertexBuffer(const Memory* mem, const VertexLayout& layout,
                                                    uint16_t flags = BGFX_BUFFER_NONE);
// 16-bit indices unless flags has BGFX_BUFFER_INDEX32.
IndexBufferHandle createIndexBuffer(const Memory* mem, uint16_t flags = BGFX_BUFFER_NONE);

// ---- Textures and frame buffers ----------------------------------------------

// Whether createTexture2D (depth 0, not cube) would accept these arguments.
bool isTextureValid(uint16_t depth, bool cubeMap, uint16_t numLayers, TextureFormat::Enum format, uint64_t flags);
void calcTextureSize(TextureInfo& info, uint16_t width, uint16_t height, uint16_t depth, bool cubeMap, bool hasMips,
                     uint16_t numLayers, TextureFormat::Enum format);
// Formats R8, BGRA8, RGBA8, RG16F; one layer. mem (optional, consumed) holds the top
// row first, tightly packed; with hasMips the chain is generated from level 0.
TextureHandle createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                              TextureFormat::Enum format, uint64_t flags = BGFX_TEXTURE_NONE,
                              const Memory* mem = nullptr);
// Not supported by the layer: invalid handle and a trace line.
TextureHandle createTexture3D(uint16_t width, uint16_t height, uint16_t depth, bool hasMips,
                              TextureFormat::Enum format, uint64_t flags = BGFX_TEXTURE_NONE,
                              const Memory* mem = nullptr);
TextureHandle createTextureCube(uint16_t size, bool hasMips, uint16_t numLayers, TextureFormat::Enum format,
                                uint64_t flags = BGFX_TEXTURE_NONE, const Memory* mem = nullptr);
// Texture containers (DDS, KTX) are not supported: invalid handle and a trace line.
TextureHandle createTexture(const Memory* mem, uint64_t flags = BGFX_TEXTURE_NONE, uint8_t skip = 0,
                            TextureInfo* info = nullptr);
// Uploads a rectangle at the call; pitch UINT16_MAX means width x bytes per
// pixel. Consumes mem.
void updateTexture2D(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t width,
                     uint16_t height, const Memory* mem, uint16_t pitch = UINT16_MAX);
// At the next frame(), after every view, copies the texture's mip into data as
// width x height x bytes-per-pixel tightly packed bytes, top row first. data
// must stay valid until then. Returns the frame number at which the data is
// there (the next frame's). Also allowed without BGFX_TEXTURE_READ_BACK.
uint32_t readTexture(TextureHandle handle, void* data, uint8_t mip = 0);
// At the next frame(), after the readTexture copies, hands the pixels of the
// frame buffer's colour attachment (invalid handle: the back buffer) to the
// init callback's screenShot with filePath: B,G,R,A bytes, tightly packed, top
// row first (yflip false). Without a callback, or on Noop, nothing is read.
void requestScreenShot(FrameBufferHandle handle, const char* filePath);
// Replaces the GL texture object behind handle by ptr (a GLuint the host owns).
// Returns ptr, or 0 when the back end has no native objects.
uintptr_t overrideInternal(TextureHandle handle, uintptr_t ptr);

// One colour attachment of width x height in format, sampleable, whatever
// the flags' render-target bit. The texture is owned by the frame buffer.
FrameBufferHandle createFrameBuffer(uint16_t width, uint16_t height, TextureFormat::Enum format,
                                    uint64_t textureFlags = BGFX_SAMPLER_U_CLAMP | BGFX_SAMPLER_V_CLAMP);
FrameBufferHandle createFrameBuffer(uint8_t num, const Attachment* attachment, bool destroyTextures = false);
// Stable while the frame buffer lives; invalid for a missing attachment.
TextureHandle getTexture(FrameBufferHandle handle, uint8_t attachment = 0);

// Debug names (kept for trace lines). len INT32_MAX means zero-terminated.
void setName(ShaderHandle handle, const char* name, int32_t len = INT32_MAX);
void setName(TextureHandle handle, const char* name, int32_t len = INT32_MAX);
void setName(FrameBufferHandle handle, const char* name, int32_t len = INT32_MAX);
void setName(VertexBufferHandle handle, const char* name, int32_t len = INT32_MAX);
void setName(IndexBufferHandle handle, const char* name, int32_t len = INT32_MAX);

// Destroys are carried out at the end of the next frame(). A texture attached
// to a live frame buffer stays until that frame buffer is destroyed too.
void destroy(ShaderHandle handle);
void destroy(ProgramHandle handle);
void destroy(UniformHandle handle);
void destroy(VertexBufferHandle handle);
void destroy(DynamicVertexBufferHandle handle);
void destroy(IndexBufferHandle handle);
void destroy(TextureHandle handle);
void destroy(FrameBufferHandle handle);

// ---- Views (state persists across frames) ------------------------------------

// rgba is 0xRRGGBBAA. A depth bit on a target without depth does nothing.
void setViewClear(ViewId id, uint16_t flags, uint32_t rgba = 0x000000ff, float depth = 1.0f, uint8_t stencil = 0);
// A zero-size rectangle means the whole target.
void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
// Invalid handle: the internal back buffer.
void setViewFrameBuffer(ViewId id, FrameBufferHandle handle);
// view and proj (16 floats each, copied; null keeps identity).
void setViewTransform(ViewId id, const void* view, const void* proj);
// Marks the view used this frame, so it is cleared; discards the draw state.
void touch(ViewId id);

// ---- Draw state (discarded by submit as its flags say) ----------------------

void setState(uint64_t state, uint32_t rgba = 0);
// Limits the next draw to a rectangle of its target, in pixels from the first
// row, as the view rectangle is given; a width or height of 0 lifts the
// limit. Discarded with the state. Answers 0 (there is no scissor cache).
uint16_t setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
// flags UINT32_MAX: the texture's own sampler flags. Stages 0-7.
void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags = UINT32_MAX);
// Copies num elements (Vec4: 4 floats, Mat3: 9, Mat4: 16) at the call.
void setUniform(UniformHandle handle, const void* value, uint16_t num = 1);
// The model matrix (copied; num > 1 keeps the first). Returns 0.
uint32_t setTransform(const void* mtx, uint16_t num = 1);
void setVertexBuffer(uint8_t stream, VertexBufferHandle handle, uint32_t startVertex = 0,
                     uint32_t numVertices = UINT32_MAX);
void setVertexBuffer(uint8_t stream, DynamicVertexBufferHandle handle, uint32_t startVertex = 0,
                     uint32_t numVertices = UINT32_MAX);
void setIndexBuffer(IndexBufferHandle handle, uint32_t firstIndex = 0, uint32_t numIndices = UINT32_MAX);
// Records one draw. An invalid program draws nothing but touches the view.
void submit(ViewId id, ProgramHandle program, uint32_t depth = 0, uint8_t flags = BGFX_DISCARD_ALL);

// ---- Blit ---------------------------------------------------------------------

// Raw copy of a width x height rectangle (no flip, no conversion) at frame(),
// before the view's clear and draws. Depth and z are accepted for 2-D only.
// A blit that fills a BGFX_TEXTURE_READ_BACK texture (not a render target)
// which the same frame reads back and neither samples nor blits otherwise
// costs no copy: the read takes the same bytes from the source, and the
// texture keeps its earlier contents for any later read without a blit.
void blit(ViewId id, TextureHandle dst, uint8_t dstMip, uint16_t dstX, uint16_t dstY, uint16_t dstZ,
          TextureHandle src, uint8_t srcMip = 0, uint16_t srcX = 0, uint16_t srcY = 0, uint16_t srcZ = 0,
          uint16_t width = UINT16_MAX, uint16_t height = UINT16_MAX, uint16_t depth = UINT16_MAX);
void blit(ViewId id, TextureHandle dst, uint16_t dstX, uint16_t dstY, TextureHandle src, uint16_t srcX = 0,
          uint16_t srcY = 0, uint16_t width = UINT16_MAX, uint16_t height = UINT16_MAX);

} // namespace bgfx
