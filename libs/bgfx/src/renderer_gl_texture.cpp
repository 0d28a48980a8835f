// RendererGL: textures, frame buffers, the back buffer and sampler objects.
#include "renderer_gl.h"

#include "trace.h"

namespace bgfx {

namespace {

// Keeps the GL objects behind texture and frame buffer handles, the back buffer and a cache of
// samplers. A frame buffer attaches textures already stored in mTextures, so these must be created
// first. glFormatOf supplies the GL formats for creation, updates and the back buffer alike, which
// keeps uploads in step with the storage. Functions that bind a texture or frame buffer put
// binding 0 back before they return.
const GlFormat kR8 = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1};
const GlFormat kBgra8 = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4};
const GlFormat kRgba8 = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
const GlFormat kRg16f = {GL_RG16F, GL_RG, GL_HALF_FLOAT, 4};

GLenum wrapOf(uint32_t mode)
{
    // The order must match the address mode values in the sampler flags, since the mode is the
    // index. Callers shift the U, V or W field down first; the mask drops the fields still above
    // it.
    static const GLenum kWraps[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
    return kWraps[mode & BGFX_SAMPLER_ADDRESS_MASK];
}

} // namespace

// Returns a pointer to a constant, or null for a format without GL storage; createTexture relies
// on the null to refuse it.
const GlFormat* glFormatOf(TextureFormat::Enum format)
{
    switch (format) {
    case TextureFormat::R8:
        return &kR8;
    case TextureFormat::BGRA8:
        return &kBgra8;
    case TextureFormat::RGBA8:
        return &kRgba8;
    case TextureFormat::RG16F:
        return &kRg16f;
    default:
        return nullptr;
    }
}

bool RendererGL::createTexture(uint16_t handle, const TextureCreate& create)
{
    const GlFormat* stored = glFormatOf(create.format);
    if (stored == nullptr) {
        BGFX_TRACE("GL: texture format %d is not supported\n", create.format);
        return false;
    }
    if (create.width > mMaxTextureSize || create.height > mMaxTextureSize) {
        return false;
    }
    const GlFormat& format = *stored;
    // The slot is taken only after both checks, so a refused texture leaves it as it was.
    TextureGL& texture = slotOf(mTextures, handle);
    texture = TextureGL{0, true, create.width, create.height, create.numMips, create.format,
                        static_cast<uint32_t>(create.flags)};
    // Holds only while no draw can write the texture; createFrameBuffer and overrideInternal clear
    // it again.
    texture.readBackOnly = (create.flags & BGFX_TEXTURE_READ_BACK) != 0 && (create.flags & BGFX_TEXTURE_RT) == 0;
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // GL's default maximum level is far higher, so without this a mipmapping filter would treat a
    // shorter chain as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, create.numMips - 1);
    for (uint8_t mip = 0; mip < create.numMips; ++mip) {
        // A side that shifts to zero stays at 1: 256x64 at mip 7 is 2x1.
        const GLsizei width = create.width >> mip > 0 ? create.width >> mip : 1;
        const GLsizei height = create.height >> mip > 0 ? create.height >> mip : 1;
        // Only level 0 is read from mem. The other levels are just allocated here, and with no mem
        // the contents of the whole texture stay undefined.
        const void* pixels = mip == 0 && create.mem != nullptr ? create.mem->data : nullptr;
        glTexImage2D(GL_TEXTURE_2D, mip, format.internalFormat, width, height, 0, format.format, format.type, pixels);
    }
    // Has to follow the loop, because it fills the smaller levels from the pixels of level 0.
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
    const GlFormat& format = *glFormatOf(texture.format);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // GL counts the row length in pixels, so a single upload works only when the pitch is a whole
    // number of them: 20 bytes of BGRA8 give 5. A pitch of 0 gives 0, which makes GL use width.
    if (pitch % format.bytesPerPixel == 0) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / format.bytesPerPixel));
        glTexSubImage2D(GL_TEXTURE_2D, mip, x, y, width, height, format.format, format.type, mem->data);
        // Pixel store state is shared by later uploads, which expect the default.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        // Uploads one row at a time, stepping the source by the pitch in bytes: with 18 bytes of
        // RG16F, row 2 starts at byte 36.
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
    // From here on deleteTexture leaves the GL texture alone, as it belongs to the host.
    texture.owned = false;
    // No real level equals UINT8_MAX, since a 16-bit size has at most 16, so the mip kept for the
    // old texture no longer matches.
    texture.transferMip = UINT8_MAX;
    texture.readBackOnly = false; // the host's object may be used anywhere
    return ptr;
}

void RendererGL::destroyTexture(uint16_t handle)
{
    deleteTexture(mTextures[handle]);
    // Clearing the slot drops the deleted names, so they cannot be deleted again after GL has
    // reused them.
    mTextures[handle] = TextureGL{};
}

void RendererGL::deleteTexture(TextureGL& texture)
{
    // GL ignores the name 0, so a texture that never had a transfer frame buffer needs no check.
    glDeleteFramebuffers(1, &texture.transferFrameBuffer);
    if (texture.owned) {
        glDeleteTextures(1, &texture.id);
    }
}

// Needs 1 to 8 attachments: drawBuffers holds eight, and the size comes from the first. The
// textures stay owned by their own slots.
bool RendererGL::createFrameBuffer(uint16_t handle, uint8_t num, const Attachment* attachments)
{
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    GLenum drawBuffers[8];
    for (uint8_t i = 0; i < num; ++i) {
        TextureGL& texture = mTextures[attachments[i].handle.idx];
        texture.readBackOnly = false; // draws may write it
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, texture.id, attachments[i].mip);
        // Fragment output i goes to attachment i; without this list GL would draw to the first one
        // only.
        drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
    }
    glDrawBuffers(num, drawBuffers);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        BGFX_TRACE("GL: frame buffer incomplete (0x%x)\n", status);
        // The slot has not been touched yet, so only the new GL object needs to go.
        glDeleteFramebuffers(1, &id);
        return false;
    }
    const TextureGL& first = mTextures[attachments[0].handle.idx];
    const uint8_t mip = attachments[0].mip;
    // The size is that of the attached level: mip 2 of a 256x64 texture gives 64x16.
    const auto extent = [mip](uint16_t size) { return static_cast<uint16_t>(size >> mip > 0 ? size >> mip : 1); };
    slotOf(mFrameBuffers, handle) = FrameBufferGL{id, extent(first.width), extent(first.height)};
    return true;
}

void RendererGL::destroyFrameBuffer(uint16_t handle)
{
    glDeleteFramebuffers(1, &mFrameBuffers[handle].id);
    mFrameBuffers[handle] = FrameBufferGL{};
}

// Replaces the back buffer with a new texture and frame buffer, so its old contents are lost. The
// format must be one glFormatOf knows, as the result is dereferenced. A zero side becomes 1.
void RendererGL::reset(uint32_t width, uint32_t height, TextureFormat::Enum format)
{
    const uint16_t w = static_cast<uint16_t>(width > 0 ? width : 1);
    const uint16_t h = static_cast<uint16_t>(height > 0 ? height : 1);
    glDeleteFramebuffers(1, &mBackBuffer.id);
    glDeleteTextures(1, &mBackBufferTexture.id);
    const GlFormat& gl = *glFormatOf(format);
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
    // Bit 32 lies above the flags, so the same flags with and without mipmaps get separate
    // samplers.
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
        // The first half of each GL name filters within a level, the second between levels: linear
        // min with point mip gives GL_LINEAR_MIPMAP_NEAREST.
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
    // The map keeps the sampler for later calls with the same key, so callers must not delete it.
    mSamplers.emplace(key, sampler);
    return sampler;
}

} // namespace bgfx
