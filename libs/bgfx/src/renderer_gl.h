// RendererGL: the OpenGL 3.3 core back end. Objects are created at the call;
// submit executes a Frame. Every target is a frame buffer object, drawn
// top-row-first: glClipControl(GL_UPPER_LEFT) where available, else every
// vertex shader ends by negating gl_Position.y. Pixel rows are never flipped.
#pragma once

#include "glcontext_egl.h"
#include "renderer.h"

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace bgfx {

// Storage and transfer formats; BGRA8 is stored as RGBA8 and moved with
// GL_BGRA, so its bytes round-trip unchanged. Null for a format the back end
// cannot store: textures of it are refused, and the front end lets no other
// format reach the back buffer.
struct GlFormat {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint8_t bytesPerPixel;
};
const GlFormat* glFormatOf(TextureFormat::Enum format);

// The slot of handle in a per-handle table, grown on demand.
template <typename T>
T& slotOf(std::vector<T>& table, uint16_t handle)
{
    if (handle >= table.size()) {
        table.resize(size_t(handle) + 1);
    }
    return table[handle];
}

class RendererGL final : public RendererContextI {
public:
    explicit RendererGL(const Init& init);
    ~RendererGL() override;
    // False when no context could be made; the object is then unusable.
    bool start();

    RendererType::Enum getRendererType() const override { return RendererType::OpenGL; }
    void fillCaps(Caps& caps) const override;

    bool createShader(uint16_t handle, ShaderStage stage, const char* text, uint32_t length) override;
    void destroyShader(uint16_t handle) override;
    bool createProgram(uint16_t handle, uint16_t vsh, uint16_t fsh) override;
    void destroyProgram(uint16_t handle) override;
    void createUniform(uint16_t handle, const char* name, UniformType::Enum type, uint16_t num) override;
    void destroyUniform(uint16_t handle) override;

    bool createVertexBuffer(uint16_t handle, bool dynamic, const Memory* mem, const VertexLayout& layout) override;
    void destroyVertexBuffer(uint16_t handle, bool dynamic) override;
    bool createIndexBuffer(uint16_t handle, const Memory* mem, bool index32) override;
    void destroyIndexBuffer(uint16_t handle) override;

    bool createTexture(uint16_t handle, const TextureCreate& create) override;
    void updateTexture(uint16_t handle, uint8_t mip, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                       const Memory* mem, uint32_t pitch) override;
    uintptr_t overrideInternal(uint16_t handle, uintptr_t ptr) override;
    void destroyTexture(uint16_t handle) override;
    bool createFrameBuffer(uint16_t handle, uint8_t num, const Attachment* attachments) override;
    void destroyFrameBuffer(uint16_t handle) override;

    void reset(uint32_t width, uint32_t height, TextureFormat::Enum format) override;
    void submit(const Frame& frame) override;
    bool makeCurrent() override { return mContext.makeCurrent(); }
    void releaseCurrent() override { mContext.releaseCurrent(); }

private:
    // Matrices the layer provides to every program that declares them.
    enum Predefined { View, Proj, ViewProj, Model, ModelView, ModelViewProj, PredefinedCount };

    struct ActiveUniform {
        std::string name; // without a trailing "[0]"
        GLint location;
        GLenum type;
        GLint size;
    };
    struct ProgramGL {
        GLuint id = 0;
        std::vector<ActiveUniform> uniforms;
        GLint predefined[PredefinedCount];
    };
    struct UniformGL {
        std::string name;
        UniformType::Enum type;
    };
    struct BufferGL {
        GLuint id = 0;
        uint32_t capacity = 0; // bytes the GL buffer holds, at least its contents'
        GLenum usage = GL_STATIC_DRAW;
        VertexLayout layout; // vertex buffers
        bool index32 = false; // index buffers
    };
    // A destroyed buffer, kept for the next creation of its size and usage.
    struct ParkedBuffer {
        GLuint id;
        uint32_t capacity;
        GLenum usage;
    };
    struct TextureGL {
        GLuint id = 0;
        bool owned = true; // false after overrideInternal
        uint16_t width = 0, height = 0;
        uint8_t numMips = 1;
        TextureFormat::Enum format = TextureFormat::RGBA8;
        uint32_t samplerFlags = 0;
        GLuint transferFrameBuffer = 0; // blits and reads, made on first use
        uint8_t transferMip = UINT8_MAX; // the level attached to it
        bool readBackOnly = false; // made for read-back and never attached: only blits and reads reach it
    };
    struct FrameBufferGL {
        GLuint id = 0;
        uint16_t width = 0, height = 0;
    };

    // Stores the data in a parked buffer of its size and usage, else in a new
    // one; leaves the buffer bound to target.
    void storeBuffer(GLenum target, BufferGL& buffer, const Memory* mem, GLenum usage);
    void parkBuffer(BufferGL& buffer);
    const ActiveUniform* findUniform(const ProgramGL& program, const std::string& name) const;
    GLuint samplerFor(uint32_t flags, bool mipmapped);
    // The texture's own frame buffer for blits and reads, with mip attached;
    // kept, since re-attaching every frame costs a validation each time.
    GLuint transferTarget(TextureGL& texture, uint8_t mip);
    void deleteTexture(TextureGL& texture);
    void executeBlit(const BlitItem& blit);
    // Serves the frame's reads of a blit's destination from its source
    // instead of the blit, where the bytes are the same; false when it cannot.
    bool serveReadsFromSource(const Frame& frame, const BlitItem& blit);
    void executeRead(const ReadItem& read);
    void executeScreenShot(const ScreenShotItem& shot);
    // Binds the view's target and returns its size.
    void bindTarget(uint16_t frameBuffer, uint16_t& width, uint16_t& height);
    void executeClear(const ViewState& view, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
    void executeDraw(const Frame& frame, const RenderDraw& draw);
    void applyState(uint64_t state, uint32_t rgba);
    void applyUniforms(const Frame& frame, const RenderDraw& draw, const ProgramGL& program);
    void applyPredefined(const ViewState& view, const RenderDraw& draw, const ProgramGL& program);
    void applyTextures(const RenderDraw& draw, const ProgramGL& program);
    void applyVertexLayout(const VertexLayout& layout);

    Resolution mResolution;
    GlContextEgl mContext;
    bool mClipControl = false;
    GLint mMaxTextureSize = 0;
    bool mFramebufferFetch = false; // GL_EXT_shader_framebuffer_fetch
    GLuint mAttribCount = 0; // attributes with a location: min(Attrib::Count, GL_MAX_VERTEX_ATTRIBS)

    std::vector<GLuint> mShaders;
    std::vector<ProgramGL> mPrograms;
    std::vector<UniformGL> mUniforms;
    std::vector<BufferGL> mVertexBuffers;
    std::vector<BufferGL> mDynamicVertexBuffers;
    std::vector<BufferGL> mIndexBuffers;
    std::vector<ParkedBuffer> mParkedBuffers; // oldest first
    std::vector<TextureGL> mTextures;
    std::vector<FrameBufferGL> mFrameBuffers;
    std::unordered_map<uint64_t, GLuint> mSamplers;
    std::vector<bool> mServedReads; // per read of the frame in submit: done at its blit

    GLuint mVertexArray = 0;
    GLuint mArrayBuffer = 0;   // the buffer and layout the array is set up for
    uint32_t mArrayLayout = 0;
    TextureGL mBackBufferTexture;
    FrameBufferGL mBackBuffer;
};

} // namespace bgfx
