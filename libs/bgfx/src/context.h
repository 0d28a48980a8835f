// Context: the front end of the layer while it runs. It owns the handle spaces
// and the bookkeeping of every object (names, sizes, reference counts), checks
// every call, records draws, blits and reads into the Frame, and hands the
// frame to the back end in frame(). Memory consumed by a call and destroyed
// objects are released after the back end has executed the frame.
#pragma once

#include "frame.h"
#include "handle_alloc.h"
#include "renderer.h"

#include <bgfx/bgfx.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bgfx {

// Declares the front end's state in three layers that must stay in step. Handle allocators give
// out 16-bit indices, record tables of the same capacity describe the object behind each index,
// and mDraw, mViews and mFrame hold what is being recorded. Objects refer to one another by index,
// with reference counts for shaders, uniforms and attached textures. Destruction goes through a
// queue that is worked off after the renderer has executed the frame, so work already recorded can
// still use the object.
constexpr uint8_t kMaxAttachments = 8;

class Context {
public:
    Context(const Init& init, std::unique_ptr<RendererContextI> renderer);
    ~Context();
    // Copying is ruled out because mFrame refers to this object's own mViews; a copy would keep
    // pointing at the views of the original.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    RendererType::Enum getRendererType() const { return mRenderer->getRendererType(); }
    void fillCaps(Caps& caps) const;
    void fillStats(Stats& stats) const;
    bool makeCurrent() { return mRenderer->makeCurrent(); }
    void releaseCurrent() { mRenderer->releaseCurrent(); }
    void reset(uint32_t width, uint32_t height, uint32_t flags, TextureFormat::Enum format);
    // Executes everything recorded since the last call, then releases memory and destroyed
    // objects. Returns the new frame number.
    uint32_t frame();

    // Takes a block handed to a call: released at the end of the next frame.
    void consume(const Memory* mem);

    ShaderHandle createShader(const Memory* mem);
    ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders);
    UniformHandle createUniform(const char* name, UniformType::Enum type, uint16_t num);
    VertexBufferHandle createVertexBuffer(const Memory* mem, const VertexLayout& layout, uint16_t flags);
    DynamicVertexBufferHandle createDynamicVertexBuffer(const Memory* mem, const VertexLayout& layout,
                                                        uint16_t flags);
    IndexBufferHandle createIndexBuffer(const Memory* mem, uint16_t flags);
    TextureHandle createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                                  TextureFormat::Enum format, uint64_t flags, const Memory* mem);
    void updateTexture2D(TextureHandle handle, uint8_t mip, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                         const Memory* mem, uint16_t pitch);
    // Compare the result with what frame() returns: the data is ready once that number is reached.
    uint32_t readTexture(TextureHandle handle, void* data, uint8_t mip);
    void requestScreenShot(FrameBufferHandle handle, const char* filePath);
    uintptr_t overrideInternal(TextureHandle handle, uintptr_t ptr);
    FrameBufferHandle createFrameBuffer(uint16_t width, uint16_t height, TextureFormat::Enum format, uint64_t flags);
    FrameBufferHandle createFrameBuffer(uint8_t num, const Attachment* attachments, bool destroyTextures);
    TextureHandle getTexture(FrameBufferHandle handle, uint8_t attachment) const;

    void setName(ShaderHandle handle, const char* name, int32_t len);
    void setName(TextureHandle handle, const char* name, int32_t len);
    void setName(FrameBufferHandle handle, const char* name, int32_t len);
    void setName(VertexBufferHandle handle, const char* name, int32_t len);
    void setName(IndexBufferHandle handle, const char* name, int32_t len);

    void destroy(ShaderHandle handle);
    void destroy(ProgramHandle handle);
    void destroy(UniformHandle handle);
    void destroy(VertexBufferHandle handle);
    void destroy(DynamicVertexBufferHandle handle);
    void destroy(IndexBufferHandle handle);
    void destroy(TextureHandle handle);
    void destroy(FrameBufferHandle handle);

    void setViewClear(ViewId id, uint16_t flags, uint32_t rgba, float depth, uint8_t stencil);
    void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
    void setViewFrameBuffer(ViewId id, FrameBufferHandle handle);
    void setViewTransform(ViewId id, const void* view, const void* proj);
    void touch(ViewId id);

    void setState(uint64_t state, uint32_t rgba);
    void setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
    void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags);
    void setUniform(UniformHandle handle, const void* value, uint16_t num);
    void setTransform(const void* mtx);
    void setVertexBuffer(uint8_t stream, bool dynamic, uint16_t handle, uint32_t startVertex, uint32_t numVertices);
    void setIndexBuffer(IndexBufferHandle handle, uint32_t firstIndex, uint32_t numIndices);
    void submit(ViewId id, ProgramHandle program, uint8_t flags);

    void blit(ViewId id, TextureHandle dst, uint8_t dstMip, uint16_t dstX, uint16_t dstY, TextureHandle src,
              uint8_t srcMip, uint16_t srcX, uint16_t srcY, uint16_t width, uint16_t height);

private:
    // Tells which handle space a queued index belongs to, since the same number can be in use in
    // several of them at once.
    enum class Kind : uint8_t { Shader, Program, Uniform, VertexBuffer, DynamicVertexBuffer, IndexBuffer, Texture,
                                FrameBuffer };

    // The creator's hold and the total count are kept apart: a shader used by two programs has
    // refs 3, and once the creator lets go alive is false while 2 references remain.
    struct ShaderRecord {
        ShaderStage stage;
        bool alive;    // the creator's reference is held
        uint16_t refs; // the creator's plus one per program
        std::string name;
    };
    struct ProgramRecord {
        bool alive;
        // Raw shader indices; each stands for one reference counted in ShaderRecord::refs.
        uint16_t vsh, fsh;
    };
    struct UniformRecord {
        std::string name;
        UniformType::Enum type;
        // Declared element count and the upper limit in setUniform(): setting 6 elements of a
        // uniform declared with 4 stores 4.
        uint16_t num;
        uint16_t refs; // one per create
    };
    // Shared by static vertex, dynamic vertex and index buffers. The setters clamp draw ranges
    // against count, so it has to match the real contents or draws would read past the buffer.
    struct BufferRecord {
        bool alive;
        uint32_t count; // vertices or indices
        std::string name;
    };
    // A texture can outlive its creator's reference: with alive false and attachRefs 1, a frame
    // buffer still needs it. Code that frees a texture has to consider both fields.
    struct TextureRecord {
        bool alive;         // the creator's reference (dropped by destroy or an owning frame buffer)
        bool releasing;     // queued for deletion
        uint16_t attachRefs; // live frame buffers using it
        uint16_t width, height;
        // Upper bound for mip arguments: blit() and readTexture() refuse a level equal to it or
        // above.
        uint8_t numMips;
        TextureFormat::Enum format;
        uint64_t flags;
        std::string name;
    };
    struct FrameBufferRecord {
        bool alive;
        bool destroyTextures;
        uint8_t num;
        Attachment attachments[kMaxAttachments];
        std::string name;
    };

    bool isShader(ShaderHandle handle) const;
    bool isProgram(ProgramHandle handle) const;
    bool isUniform(UniformHandle handle) const;
    bool isTexture(TextureHandle handle) const;
    bool isFrameBuffer(FrameBufferHandle handle) const;
    bool isVertexBuffer(bool dynamic, uint16_t handle) const;
    bool isIndexBuffer(IndexBufferHandle handle) const;
    // Picks the table by the flag and indexes it; check with isVertexBuffer() first, as
    // setVertexBuffer() does.
    BufferRecord& vertexBufferRecord(bool dynamic, uint16_t handle);

    uint16_t createVertexBufferOf(bool dynamic, const Memory* mem, const VertexLayout& layout);
    void releaseShader(uint16_t handle);
    void releaseTexture(uint16_t handle);
    void queueDestroy(Kind kind, uint16_t handle);
    // Called from releaseFrameResources() once the frame has been submitted. It may queue further
    // destroys, which the same loop picks up.
    void executeDestroy(Kind kind, uint16_t handle);
    // Shared by frame() and the destructor, so it must also cope with a frame that was never
    // submitted.
    void releaseFrameResources();
    void discard(uint8_t flags);
    // Read-write hazards of the frame: traced once each (context_hazards.cpp).
    void reportFeedbackDraws();
    // True, traced, for a blit of a texture onto an overlapping region of itself.
    bool isOverlappingBlit(const BlitItem& blit);

    // Declared first, so it is destroyed after all the other members.
    std::unique_ptr<RendererContextI> mRenderer;
    Resolution mResolution;
    // Number of executed frames; 0 until the first frame() call, which returns 1.
    uint32_t mFrameNumber = 0;
    bool mReportedMissingProgram = false;

    // The capacities also set the size of the record tables and most limits reported by
    // fillCaps(), so changing a number here carries through to both.
    HandleAlloc mShaderHandles{512};
    HandleAlloc mProgramHandles{512};
    HandleAlloc mUniformHandles{512};
    HandleAlloc mVertexBufferHandles{4096};
    // A separate space from the static buffers: index 5 can be alive in both, hence the dynamic
    // flag that goes with a vertex buffer index.
    HandleAlloc mDynamicVertexBufferHandles{4096};
    HandleAlloc mIndexBufferHandles{4096};
    HandleAlloc mTextureHandles{4096};
    HandleAlloc mFrameBufferHandles{1024};

    std::vector<ShaderRecord> mShaders;
    std::vector<ProgramRecord> mPrograms;
    std::vector<UniformRecord> mUniforms;
    // Finds the existing handle for a uniform name, which is why UniformRecord counts creates.
    std::unordered_map<std::string, uint16_t> mUniformByName;
    std::vector<BufferRecord> mVertexBuffers;
    std::vector<BufferRecord> mDynamicVertexBuffers;
    std::vector<BufferRecord> mIndexBuffers;
    std::vector<TextureRecord> mTextures;
    std::vector<FrameBufferRecord> mFrameBuffers;

    // frame() does not reset these itself, so a view's settings carry over from one frame to the
    // next.
    ViewState mViews[kMaxViews];
    // The draw being built. Values stay until discard() resets them, so several submits can share
    // state.
    RenderDraw mDraw;
    Frame mFrame;
    // Blocks stay here until the frame that uses them has been executed.
    std::vector<const Memory*> mConsumed;
    std::vector<const Memory*> mReleasing;  // mConsumed of the frame being released
    // Can grow while it is being worked through, so walk it by index and copy each entry.
    std::vector<std::pair<Kind, uint16_t>> mPendingDestroys;
    // Kept across frames, so a hazard that repeats each frame does not flood the trace.
    std::unordered_set<uint64_t> mReportedHazards;
};

} // namespace bgfx
