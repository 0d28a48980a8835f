// RendererGL: start-up and the objects (shaders, programs, buffers, textures,
// frame buffers, samplers).
#include "renderer_gl.h"

#include "texture_format.h"
#include "trace.h"

#include <algorithm>
#include <cstdlib>

namespace bgfx {

namespace {

// Vertex input names, bound to the location of their bgfx::Attrib.
const char* const kAttribNames[] = {
    "a_position",  "a_normal",    "a_tangent",   "a_bitangent", "a_color0",    "a_color1",
    "a_color2",    "a_color3",    "a_indices",   "a_weight",    "a_texcoord0", "a_texcoord1",
    "a_texcoord2", "a_texcoord3", "a_texcoord4", "a_texcoord5", "a_texcoord6", "a_texcoord7"};
static_assert(sizeof(kAttribNames) / sizeof(kAttribNames[0]) == Attrib::Count, "one name per attribute");

const char* const kPredefinedNames[] = {"u_view", "u_proj", "u_viewProj", "u_model", "u_modelView",
                                        "u_modelViewProj"};

const GlFormat kR8 = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1};
const GlFormat kBgra8 = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4};
const GlFormat kRgba8 = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};

// The text GL compiles: a #version line (the source's own or 330 core), and
// for vertex shaders without clip control a wrapper main that flips y.
std::string prepareSource(ShaderStage stage, const char* text, uint32_t length, bool flipY)
{
    std::string source(text, length);
    std::string version = "#version 330 core\n";
    size_t bodyLine = 1;
    if (source.compare(0, 8, "#version") == 0) {
        const size_t end = source.find('\n');
        version = end == std::string::npos ? source + "\n" : source.substr(0, end + 1);
        source = end == std::string::npos ? std::string() : source.substr(end + 1);
        bodyLine = 2;
    }
    if (stage != ShaderStage::Vertex || !flipY) {
        return version + "#line " + std::to_string(bodyLine) + "\n" + source;
    }
    return version + "#define main lumora_layer_main\n#line " + std::to_string(bodyLine) + "\n" + source +
           "\n#undef main\nvoid main() { lumora_layer_main(); gl_Position.y = -gl_Position.y; }\n";
}

std::string infoLog(GLuint object, bool program)
{
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) {
        program ? glGetProgramInfoLog(object, length, nullptr, &log[0])
                : glGetShaderInfoLog(object, length, nullptr, &log[0]);
    }
    return log;
}

GLenum wrapOf(uint32_t mode)
{
    static const GLenum kWraps[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
    return kWraps[mode & BGFX_SAMPLER_ADDRESS_MASK];
}

} // namespace

const GlFormat& glFormatOf(TextureFormat::Enum format)
{
    switch (format) {
    case TextureFormat::R8:
        return kR8;
    case TextureFormat::BGRA8:
        return kBgra8;
    default:
        return kRgba8;
    }
}

bool isRendererGLSupported()
{
    return GlContextEgl::isAvailable();
}

std::unique_ptr<RendererContextI> createRendererGL(const Init& init)
{
    auto renderer = std::make_unique<RendererGL>(init);
    if (!renderer->start()) {
        return nullptr;
    }
    return renderer;
}

RendererGL::RendererGL(const Init& init) : mResolution(init.resolution) {}

RendererGL::~RendererGL()
{
    if (mVertexArray == 0) {
        return;
    }
    // Deleting the objects first keeps the driver's memory flat across
    // repeated start-ups; the context goes with mContext.
    for (const ProgramGL& program : mPrograms) {
        glDeleteProgram(program.id);
    }
    for (GLuint shader : mShaders) {
        glDeleteShader(shader);
    }
    for (auto* buffers : {&mVertexBuffers, &mDynamicVertexBuffers, &mIndexBuffers}) {
        for (const BufferGL& buffer : *buffers) {
            glDeleteBuffers(1, &buffer.id);
        }
    }
    for (TextureGL& texture : mTextures) {
        deleteTexture(texture);
    }
    for (const FrameBufferGL& frameBuffer : mFrameBuffers) {
        glDeleteFramebuffers(1, &frameBuffer.id);
    }
    for (const auto& sampler : mSamplers) {
        glDeleteSamplers(1, &sampler.second);
    }
    glDeleteFramebuffers(1, &mBackBuffer.id);
    glDeleteTextures(1, &mBackBufferTexture.id);
    glDeleteVertexArrays(1, &mVertexArray);
}

bool RendererGL::start()
{
    if (!mContext.create()) {
        return false;
    }
    if (epoxy_gl_version() < 33) {
        BGFX_TRACE("GL: version %d.%d is below 3.3\n", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    // LUMORA_GL_NO_CLIP_CONTROL selects the shader flip of drivers without
    // clip control, so that path can be exercised where clip control exists.
    mClipControl = (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")) &&
                   std::getenv("LUMORA_GL_NO_CLIP_CONTROL") == nullptr;
    if (mClipControl) {
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    // GL guarantees 16 attribute locations; the last texture coordinates may
    // have none.
    GLint maxAttribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
    mAttribCount = std::min<GLuint>(Attrib::Count, static_cast<GLuint>(maxAttribs));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    reset(mResolution.width, mResolution.height, mResolution.format);
    BGFX_TRACE("GL: %s, %s%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)),
               mClipControl ? "" : ", y flipped in the vertex shaders");
    return true;
}

void RendererGL::fillCaps(Caps& caps) const
{
    caps.rendererType = RendererType::OpenGL;
    caps.homogeneousDepth = true;
    caps.originBottomLeft = false;
    caps.limits.maxTextureSize = static_cast<uint32_t>(mMaxTextureSize);
}

bool RendererGL::createShader(uint16_t handle, ShaderStage stage, const char* text, uint32_t length)
{
    const std::string source = prepareSource(stage, text, length, !mClipControl);
    const GLuint shader = glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* sources[] = {source.c_str()};
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        BGFX_TRACE("GL: %s shader does not compile:\n%s\n", stage == ShaderStage::Vertex ? "vertex" : "fragment",
                   infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return false;
    }
    slotOf(mShaders, handle) = shader;
    return true;
}

void RendererGL::destroyShader(uint16_t handle)
{
    glDeleteShader(mShaders[handle]);
    mShaders[handle] = 0;
}

bool RendererGL::createProgram(uint16_t handle, uint16_t vsh, uint16_t fsh)
{
    const GLuint id = glCreateProgram();
    glAttachShader(id, mShaders[vsh]);
    if (fsh != kInvalidHandle) {
        glAttachShader(id, mShaders[fsh]);
    }
    for (GLuint attrib = 0; attrib < mAttribCount; ++attrib) {
        glBindAttribLocation(id, attrib, kAttribNames[attrib]);
    }
    glLinkProgram(id);
    glDetachShader(id, mShaders[vsh]);
    if (fsh != kInvalidHandle) {
        glDetachShader(id, mShaders[fsh]);
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        BGFX_TRACE("GL: program does not link:\n%s\n", infoLog(id, true).c_str());
        glDeleteProgram(id);
        return false;
    }
    ProgramGL& program = slotOf(mPrograms, handle);
    program = ProgramGL{};
    program.id = id;
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        std::string text(name, static_cast<size_t>(length));
        if (text.size() > 3 && text.compare(text.size() - 3, 3, "[0]") == 0) {
            text.resize(text.size() - 3);
        }
        const GLint location = glGetUniformLocation(id, text.c_str());
        if (location >= 0) {
            program.uniforms.push_back(ActiveUniform{text, location, type, size});
        }
    }
    for (int i = 0; i < PredefinedCount; ++i) {
        const ActiveUniform* uniform = findUniform(program, kPredefinedNames[i]);
        program.predefined[i] = uniform != nullptr ? uniform->location : -1;
    }
    return true;
}

void RendererGL::destroyProgram(uint16_t handle)
{
    glDeleteProgram(mPrograms[handle].id);
    mPrograms[handle] = ProgramGL{};
}

const RendererGL::ActiveUniform* RendererGL::findUniform(const ProgramGL& program, const std::string& name) const
{
    for (const ActiveUniform& uniform : program.uniforms) {
        if (uniform.name == name) {
            return &uniform;
        }
    }
    return nullptr;
}

void RendererGL::createUniform(uint16_t handle, const char* name, UniformType::Enum type, uint16_t num)
{
    slotOf(mUniforms, handle) = UniformGL{name, type};
}

void RendererGL::destroyUniform(uint16_t handle)
{
    mUniforms[handle] = UniformGL{};
}

bool RendererGL::createVertexBuffer(uint16_t handle, bool dynamic, const Memory* mem, const VertexLayout& layout)
{
    BufferGL& buffer = slotOf(dynamic ? mDynamicVertexBuffers : mVertexBuffers, handle);
    glGenBuffers(1, &buffer.id);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    glBufferData(GL_ARRAY_BUFFER, mem->size, mem->data, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    buffer.layout = layout;
    return true;
}

void RendererGL::destroyVertexBuffer(uint16_t handle, bool dynamic)
{
    BufferGL& buffer = (dynamic ? mDynamicVertexBuffers : mVertexBuffers)[handle];
    if (buffer.id == mArrayBuffer) {
        mArrayBuffer = 0; // GL may hand the name out again
    }
    glDeleteBuffers(1, &buffer.id);
    buffer = BufferGL{};
}

bool RendererGL::createIndexBuffer(uint16_t handle, const Memory* mem, bool index32)
{
    BufferGL& buffer = slotOf(mIndexBuffers, handle);
    glGenBuffers(1, &buffer.id);
    // The element binding is vertex-array state: bind through the layer's array.
    glBindVertexArray(mVertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mem->size, mem->data, GL_STATIC_DRAW);
    buffer.index32 = index32;
    return true;
}

void RendererGL::destroyIndexBuffer(uint16_t handle)
{
    glDeleteBuffers(1, &mIndexBuffers[handle].id);
    mIndexBuffers[handle] = BufferGL{};
}

bool RendererGL::createTexture(uint16_t handle, const TextureCreate& create)
{
    if (create.width > mMaxTextureSize || create.height > mMaxTextureSize) {
        return false;
    }
    const GlFormat& format = glFormatOf(create.format);
    TextureGL& texture = slotOf(mTextures, handle);
    texture = TextureGL{0, true, create.width, create.height, create.numMips, create.format,
                        static_cast<uint32_t>(create.flags)};
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, create.numMips - 1);
    for (uint8_t mip = 0; mip < create.numMips; ++mip) {
        const GLsizei width = create.width >> mip > 0 ? create.width >> mip : 1;
        const GLsizei height = create.height >> mip > 0 ? create.height >> mip : 1;
        const void* pixels = mip == 0 && create.mem != nullptr ? create.mem->data : nullptr;
        glTexImage2D(GL_TEXTURE_2D, mip, format.internalFormat, width, height, 0, format.format, format.type, pixels);
    }
    if (create.numMips > 1 && create.mem != nullptr) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void RendererGL::updateTexture(uint16_t handle, uint8_t mip, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                               const Memory* mem, uint32_t pitch)
{
    const TextureGL& texture = mTextures[handle];
    const GlFormat& format = glFormatOf(texture.format);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    if (pitch % format.bytesPerPixel == 0) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / format.bytesPerPixel));
        glTexSubImage2D(GL_TEXTURE_2D, mip, x, y, width, height, format.format, format.type, mem->data);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        for (uint16_t row = 0; row < height; ++row) {
            glTexSubImage2D(GL_TEXTURE_2D, mip, x, y + row, width, 1, format.format, format.type,
                            mem->data + size_t(row) * pitch);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

uintptr_t RendererGL::overrideInternal(uint16_t handle, uintptr_t ptr)
{
    TextureGL& texture = mTextures[handle];
    if (texture.owned) {
        glDeleteTextures(1, &texture.id);
    }
    texture.id = static_cast<GLuint>(ptr);
    texture.owned = false;
    texture.transferMip = UINT8_MAX;
    return ptr;
}

void RendererGL::destroyTexture(uint16_t handle)
{
    deleteTexture(mTextures[handle]);
    mTextures[handle] = TextureGL{};
}

void RendererGL::deleteTexture(TextureGL& texture)
{
    glDeleteFramebuffers(1, &texture.transferFrameBuffer);
    if (texture.owned) {
        glDeleteTextures(1, &texture.id);
    }
}

bool RendererGL::createFrameBuffer(uint16_t handle, uint8_t num, const Attachment* attachments)
{
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    GLenum drawBuffers[8];
    for (uint8_t i = 0; i < num; ++i) {
        const TextureGL& texture = mTextures[attachments[i].handle.idx];
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, texture.id, attachments[i].mip);
        drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
    }
    glDrawBuffers(num, drawBuffers);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        BGFX_TRACE("GL: frame buffer incomplete (0x%x)\n", status);
        glDeleteFramebuffers(1, &id);
        return false;
    }
    const TextureGL& first = mTextures[attachments[0].handle.idx];
    const uint8_t mip = attachments[0].mip;
    slotOf(mFrameBuffers, handle) = FrameBufferGL{id, static_cast<uint16_t>(first.width >> mip > 0 ? first.width >> mip : 1),
                                                  static_cast<uint16_t>(first.height >> mip > 0 ? first.height >> mip : 1)};
    return true;
}

void RendererGL::destroyFrameBuffer(uint16_t handle)
{
    glDeleteFramebuffers(1, &mFrameBuffers[handle].id);
    mFrameBuffers[handle] = FrameBufferGL{};
}

void RendererGL::reset(uint32_t width, uint32_t height, TextureFormat::Enum format)
{
    const uint16_t w = static_cast<uint16_t>(width > 0 ? width : 1);
    const uint16_t h = static_cast<uint16_t>(height > 0 ? height : 1);
    glDeleteFramebuffers(1, &mBackBuffer.id);
    glDeleteTextures(1, &mBackBufferTexture.id);
    const GlFormat& gl = glFormatOf(isStorableFormat(format) ? format : TextureFormat::RGBA8);
    mBackBufferTexture = TextureGL{0, true, w, h, 1, format, 0};
    glGenTextures(1, &mBackBufferTexture.id);
    glBindTexture(GL_TEXTURE_2D, mBackBufferTexture.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, gl.internalFormat, w, h, 0, gl.format, gl.type, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &mBackBuffer.id);
    glBindFramebuffer(GL_FRAMEBUFFER, mBackBuffer.id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mBackBufferTexture.id, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mBackBuffer.width = w;
    mBackBuffer.height = h;
}

GLuint RendererGL::samplerFor(uint32_t flags, bool mipmapped)
{
    const uint64_t key = uint64_t(flags) | (mipmapped ? uint64_t(1) << 32 : 0);
    const auto found = mSamplers.find(key);
    if (found != mSamplers.end()) {
        return found->second;
    }
    const bool minPoint = (flags & BGFX_SAMPLER_MIN_MASK) == BGFX_SAMPLER_MIN_POINT;
    const bool magPoint = (flags & BGFX_SAMPLER_MAG_MASK) == BGFX_SAMPLER_MAG_POINT;
    const bool mipPoint = (flags & BGFX_SAMPLER_MIP_MASK) == BGFX_SAMPLER_MIP_POINT;
    // With one level, a mipmapping minification filter would leave the
    // texture incomplete (it samples black).
    GLenum minFilter = minPoint ? GL_NEAREST : GL_LINEAR;
    if (mipmapped) {
        minFilter = minPoint ? (mipPoint ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_LINEAR)
                             : (mipPoint ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    }
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapOf(flags >> BGFX_SAMPLER_U_SHIFT));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrapOf(flags >> BGFX_SAMPLER_V_SHIFT));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrapOf(flags >> BGFX_SAMPLER_W_SHIFT));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magPoint ? GL_NEAREST : GL_LINEAR);
    mSamplers.emplace(key, sampler);
    return sampler;
}

} // namespace bgfx
