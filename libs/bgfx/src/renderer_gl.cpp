// RendererGL: start-up, shaders, programs and uniforms.
#include "renderer_gl.h"

#include "test_hooks.h"
#include "trace.h"

#include <algorithm>

namespace bgfx {

namespace {

// Vertex input names, bound to the location of their bgfx::Attrib.
const char* const kAttribNames[] = {
    "a_position",  "a_normal",    "a_tangent",   "a_bitangent", "a_color0",    "a_color1",
    "a_color2",    "a_color3",    "a_indices",   "a_weight",    "a_texcoord0", "a_texcoord1",
    "a_texcoord2", "a_texcoord3", "a_texcoord4", "a_texcoord5", "a_texcoord6", "a_texcoord7"};
// createProgram reads this table by Attrib value, so the names must stay in enum order. The assert
// catches a missing or extra name, but not two swapped ones.
static_assert(sizeof(kAttribNames) / sizeof(kAttribNames[0]) == Attrib::Count, "one name per attribute");

// Same order as the Predefined indices: createProgram stores the location of entry i in
// predefined[i].
const char* const kPredefinedNames[] = {"u_view", "u_proj", "u_viewProj", "u_model", "u_modelView",
                                        "u_modelViewProj"};

// The text GL compiles: a #version line (the source's own or 330 core), and
// for vertex shaders without clip control a wrapper main that flips y.
std::string prepareSource(ShaderStage stage, const char* text, uint32_t length, bool flipY)
{
    // The length bounds the copy, so text needs no terminator.
    std::string source(text, length);
    std::string version = "#version 330 core\n";
    size_t bodyLine = 1;
    // "#version 430\nvoid main..." splits into its first line and the rest, and bodyLine becomes
    // 2. The #line directive then makes compile errors name the caller's own line numbers, despite
    // the lines inserted here. A directive is recognised only at the very first character.
    if (source.compare(0, 8, "#version") == 0) {
        const size_t end = source.find('\n');
        version = end == std::string::npos ? source + "\n" : source.substr(0, end + 1);
        source = end == std::string::npos ? std::string() : source.substr(end + 1);
        bodyLine = 2;
    }
    if (stage != ShaderStage::Vertex || !flipY) {
        return version + "#line " + std::to_string(bodyLine) + "\n" + source;
    }
    // The macro renames the shader's own main, so the appended main can call it and then negate
    // the y it wrote. The define comes after the version line because GLSL wants #version first,
    // and the #undef keeps the wrapper itself from being renamed.
    return version + "#define main lumora_layer_main\n#line " + std::to_string(bodyLine) + "\n" + source +
           "\n#undef main\nvoid main() { lumora_layer_main(); gl_Position.y = -gl_Position.y; }\n";
}

// GL's log length counts the terminator, so the returned string ends in a null character; callers
// print it through c_str().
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

// Set by the tests only: the shader flip where clip control exists.
bool sShaderFlipForTesting = false;

} // namespace

// Read once, in start(): set it before creating the renderer, as a running one keeps its choice.
void setShaderFlipForTesting(bool enabled)
{
    sShaderFlipForTesting = enabled;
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

// No GL work happens here, since the steps that can fail need start()'s return value.
RendererGL::RendererGL(const Init& init) : mResolution(init.resolution) {}

RendererGL::~RendererGL()
{
    // Zero means start() failed before it made any GL object, possibly without a context, so no GL
    // call may be made. Otherwise the deletes below act on the current context, which must be this
    // renderer's.
    if (mVertexArray == 0) {
        return;
    }
    // Deleting the objects first keeps the driver's memory flat across
    // repeated start-ups; the context goes with mContext.
    for (const ProgramGL& program : mPrograms) {
        // Destroyed slots hold id 0, which GL's delete calls ignore, so the tables need no check
        // for gaps.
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
    for (const ParkedBuffer& parked : mParkedBuffers) {
        glDeleteBuffers(1, &parked.id);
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
    // epoxy reports 10 * major + minor, so 3.3 reads as 33. The query needs a current context and
    // so follows create().
    if (epoxy_gl_version() < 33) {
        BGFX_TRACE("GL: version %d.%d is below 3.3\n", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    // Must be settled before the first createShader, which passes the opposite to prepareSource.
    // Exactly one of the two flips y; with both or neither the image would be upside down.
    mClipControl = (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")) &&
                   !sShaderFlipForTesting;
    if (mClipControl) {
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    // The coherent form only: the non-coherent one needs a barrier between
    // overlapping draws, which would end the driver's batch as a copy does.
    mFramebufferFetch = epoxy_has_gl_extension("GL_EXT_shader_framebuffer_fetch");
    // GL guarantees 16 attribute locations; the last texture coordinates may
    // have none.
    GLint maxAttribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttribs);
    // With 18 names and 16 locations, a_texcoord6 and a_texcoord7 are left out; binding a location
    // at or past the limit is a GL error.
    mAttribCount = std::min<GLuint>(Attrib::Count, static_cast<GLuint>(maxAttribs));
    // Rows are tightly packed. At GL's default alignment of 4, a 5-byte row would be taken as 8
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A core profile has no default vertex array and refuses to draw without one. The id also
    // tells the destructor that there are objects to delete.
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
    // Clip depth runs from -1 to 1, as set with glClipControl and as GL does by default.
    caps.homogeneousDepth = true;
    caps.originBottomLeft = false;
    caps.limits.maxTextureSize = static_cast<uint32_t>(mMaxTextureSize);
    caps.supported |= mFramebufferFetch ? BGFX_CAPS_FRAMEBUFFER_FETCH : 0;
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
    // The slot is written only after a successful compile, so a failure leaves the table
    // untouched.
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
    // A program may have a vertex stage alone; fsh is then kInvalidHandle.
    if (fsh != kInvalidHandle) {
        glAttachShader(id, mShaders[fsh]);
    }
    // Locations take effect only at link time, so this must precede glLinkProgram. Names the
    // shader does not declare do no harm.
    for (GLuint attrib = 0; attrib < mAttribCount; ++attrib) {
        glBindAttribLocation(id, attrib, kAttribNames[attrib]);
    }
    glLinkProgram(id);
    // A linked program no longer needs its shaders. Detached, they are freed as soon as
    // destroyShader deletes them, rather than living as long as the program.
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
        // GL lists an array under its first element: "u_lights[0]" becomes "u_lights", so lookups
        // by plain name find it.
        if (text.size() > 3 && text.compare(text.size() - 3, 3, "[0]") == 0) {
            text.resize(text.size() - 3);
        }
        const GLint location = glGetUniformLocation(id, text.c_str());
        // Members of uniform blocks are active too but have no location, so they are skipped.
        if (location >= 0) {
            program.uniforms.push_back(ActiveUniform{text, location, type, size});
        }
    }
    for (int i = 0; i < PredefinedCount; ++i) {
        const ActiveUniform* uniform = findUniform(program, kPredefinedNames[i]);
        // GL silently ignores writes to location -1, so it can stand for a uniform the program
        // does not use.
        program.predefined[i] = uniform != nullptr ? uniform->location : -1;
    }
    return true;
}

void RendererGL::destroyProgram(uint16_t handle)
{
    glDeleteProgram(mPrograms[handle].id);
    mPrograms[handle] = ProgramGL{};
}

// The pointer refers into program.uniforms and is good only until that program is destroyed or its
// slot refilled.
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
    // GL uniforms exist per program, so nothing is created in GL; the handle just records a name
    // and type.
    slotOf(mUniforms, handle) = UniformGL{name, type};
}

void RendererGL::destroyUniform(uint16_t handle)
{
    mUniforms[handle] = UniformGL{};
}

} // namespace bgfx
