// Context: creation, naming and destruction of objects, with their reference
// counts. GL objects are deleted after the frame that follows the destroy.
#include "context.h"

#include "memory.h"
#include "shader_container.h"
#include "texture_format.h"
#include "trace.h"

#include <algorithm>

namespace bgfx {

namespace {

// Manages how long objects live. Create calls check their input, reserve an index and ask the back
// end to build the object; if that fails the index is given back and an invalid handle is
// returned. Destroy calls only mark the record and queue the index, so draws already recorded can
// still refer to it. After the frame executeDestroy() deletes the object, frees the index and
// drops the references it held, which may queue shaders or textures in turn. Blocks passed in are
// consumed first, so they are released on failure as well.
std::string nameOf(const char* name, int32_t len)
{
    if (name == nullptr) {
        return {};
    }
    // INT32_MAX stands for a zero-terminated name. Any other length is taken literally, with
    // negative values treated as 0, so the text then needs no terminator.
    return len == INT32_MAX ? std::string(name) : std::string(name, std::max(len, 0));
}

// Upper bound for either side of a texture created here; 16384 itself is still accepted.
constexpr uint16_t kMaxTextureSize = 16384;

} // namespace

// False as soon as the creator has destroyed the shader, even while programs keep the object. Such
// a shader can no longer go into a new program.
bool Context::isShader(ShaderHandle handle) const
{
    return mShaderHandles.isValid(handle.idx) && mShaders[handle.idx].alive;
}

bool Context::isProgram(ProgramHandle handle) const
{
    return mProgramHandles.isValid(handle.idx) && mPrograms[handle.idx].alive;
}

// Uniforms have no alive flag; the reference count plays that part.
bool Context::isUniform(UniformHandle handle) const
{
    return mUniformHandles.isValid(handle.idx) && mUniforms[handle.idx].refs > 0;
}

// Looser than the checks for other objects: a texture whose creator has let go still passes while
// a frame buffer holds it. Only queueing for deletion makes it fail.
bool Context::isTexture(TextureHandle handle) const
{
    return mTextureHandles.isValid(handle.idx) && !mTextures[handle.idx].releasing;
}

bool Context::isFrameBuffer(FrameBufferHandle handle) const
{
    return mFrameBufferHandles.isValid(handle.idx) && mFrameBuffers[handle.idx].alive;
}

bool Context::isVertexBuffer(bool dynamic, uint16_t handle) const
{
    const HandleAlloc& handles = dynamic ? mDynamicVertexBufferHandles : mVertexBufferHandles;
    const auto& records = dynamic ? mDynamicVertexBuffers : mVertexBuffers;
    return handles.isValid(handle) && records[handle].alive;
}

bool Context::isIndexBuffer(IndexBufferHandle handle) const
{
    return mIndexBufferHandles.isValid(handle.idx) && mIndexBuffers[handle.idx].alive;
}

// Does not check the index. Callers test it with isVertexBuffer() or have just allocated it.
Context::BufferRecord& Context::vertexBufferRecord(bool dynamic, uint16_t handle)
{
    return dynamic ? mDynamicVertexBuffers[handle] : mVertexBuffers[handle];
}

ShaderHandle Context::createShader(const Memory* mem)
{
    // Comes before any check so that each return below leaves the block registered for release.
    consume(mem);
    ShaderSource source;
    if (mem == nullptr || !parseShaderContainer(mem->data, mem->size, source)) {
        BGFX_FATAL(Fatal::InvalidShader, "createShader: not a shader container (%u bytes)", mem ? mem->size : 0);
        return BGFX_INVALID_HANDLE;
    }
    const uint16_t handle = mShaderHandles.alloc();
    if (handle == kInvalidHandle) {
        BGFX_TRACE("createShader: out of shader handles\n");
        return BGFX_INVALID_HANDLE;
    }
    if (!mRenderer->createShader(handle, source.stage, source.text, source.length)) {
        // The index was reserved because the back end builds the object under it. It must be
        // returned here, or every failed compile would use one up.
        mShaderHandles.free(handle);
        BGFX_FATAL(Fatal::InvalidShader, "createShader: the shader does not compile");
        return BGFX_INVALID_HANDLE;
    }
    // The single reference is the creator's; createProgram() adds one per program.
    mShaders[handle] = ShaderRecord{source.stage, true, 1, {}};
    return ShaderHandle{handle};
}

ProgramHandle Context::createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders)
{
    ProgramHandle result = BGFX_INVALID_HANDLE;
    // The vertex shader is required. The fragment shader may be left out by passing an invalid
    // handle, but a handle that is given must be alive and of the right stage.
    const bool stagesOk = isShader(vsh) && mShaders[vsh.idx].stage == ShaderStage::Vertex &&
                          (!isValid(fsh) || (isShader(fsh) && mShaders[fsh.idx].stage == ShaderStage::Fragment));
    // An index is taken only when the shaders fit, so the first failure branch has nothing to give
    // back.
    const uint16_t handle = stagesOk ? mProgramHandles.alloc() : kInvalidHandle;
    if (!stagesOk) {
        BGFX_TRACE("createProgram: shaders %u and %u are not a live vertex and fragment shader\n", vsh.idx, fsh.idx);
    } else if (handle == kInvalidHandle) {
        BGFX_TRACE("createProgram: out of program handles\n");
    } else if (!mRenderer->createProgram(handle, vsh.idx, fsh.idx)) {
        mProgramHandles.free(handle);
        BGFX_TRACE("createProgram: shaders %s and %s do not link\n", mShaders[vsh.idx].name.c_str(),
                   isValid(fsh) ? mShaders[fsh.idx].name.c_str() : "(none)");
    } else {
        mPrograms[handle] = ProgramRecord{true, vsh.idx, fsh.idx};
        // Each program holds its own reference, so the shaders may be destroyed right after
        // linking. The records must still be there when the program's queued destroy drops these
        // references.
        ++mShaders[vsh.idx].refs;
        if (isValid(fsh)) {
            ++mShaders[fsh.idx].refs;
        }
        result.idx = handle;
    }
    // Runs after success and failure alike. After a successful link the counts go from 2 to 1 and
    // the shaders live on with the program; after a failed one they go from 1 to 0 and are queued.
    // The checks skip a fragment shader that was not given.
    if (destroyShaders) {
        if (isShader(vsh)) {
            destroy(vsh);
        }
        if (isShader(fsh)) {
            destroy(fsh);
        }
    }
    return result;
}

// Uniforms are shared by name: a known name returns the existing handle with one more reference,
// and a new name gets a new record.
UniformHandle Context::createUniform(const char* name, UniformType::Enum type, uint16_t num)
{
    if (name == nullptr || type == UniformType::End || type >= UniformType::Count) {
        BGFX_TRACE("createUniform: invalid name or type\n");
        return BGFX_INVALID_HANDLE;
    }
    // A count of 0 is treated as a single element.
    const uint16_t count = std::max<uint16_t>(num, 1);
    const auto found = mUniformByName.find(name);
    if (found != mUniformByName.end()) {
        UniformRecord& uniform = mUniforms[found->second];
        if (uniform.type != type) {
            BGFX_TRACE("createUniform: \"%s\" exists with another type; keeping the first\n", name);
        }
        ++uniform.refs;
        // The array size only grows. If 4 elements exist and 8 are asked for, the back end is told
        // again under the same handle; a request for 2 changes nothing. The type passed on is the
        // stored one, not the caller's.
        if (count > uniform.num) {
            uniform.num = count;
            mRenderer->createUniform(found->second, name, uniform.type, count);
        }
        return UniformHandle{found->second};
    }
    const uint16_t handle = mUniformHandles.alloc();
    if (handle == kInvalidHandle) {
        BGFX_TRACE("createUniform: out of uniform handles\n");
        return BGFX_INVALID_HANDLE;
    }
    mUniforms[handle] = UniformRecord{name, type, count, 1};
    // The map and the record's name must agree, because destroy() uses the record's name to erase
    // this entry.
    mUniformByName.emplace(name, handle);
    mRenderer->createUniform(handle, name, type, count);
    return UniformHandle{handle};
}

// Common path for static and dynamic buffers, which have separate handle spaces: index 5 can exist
// in both, so the dynamic flag has to travel with the index everywhere.
uint16_t Context::createVertexBufferOf(bool dynamic, const Memory* mem, const VertexLayout& layout)
{
    consume(mem);
    if (mem == nullptr || layout.getStride() == 0) {
        BGFX_TRACE("createVertexBuffer: no data or an empty layout\n");
        return kInvalidHandle;
    }
    HandleAlloc& handles = dynamic ? mDynamicVertexBufferHandles : mVertexBufferHandles;
    const uint16_t handle = handles.alloc();
    if (handle == kInvalidHandle || !mRenderer->createVertexBuffer(handle, dynamic, mem, layout)) {
        handles.free(handle);
        BGFX_TRACE("createVertexBuffer: %u bytes could not be stored\n", mem->size);
        return kInvalidHandle;
    }
    // Only whole vertices count: 100 bytes with a stride of 12 give 8 vertices, and the last 4
    // bytes are never drawn. setVertexBuffer() clamps its ranges to this number.
    vertexBufferRecord(dynamic, handle) = BufferRecord{true, mem->size / layout.getStride(), {}};
    return handle;
}

VertexBufferHandle Context::createVertexBuffer(const Memory* mem, const VertexLayout& layout, uint16_t flags)
{
    return VertexBufferHandle{createVertexBufferOf(false, mem, layout)};
}

DynamicVertexBufferHandle Context::createDynamicVertexBuffer(const Memory* mem, const VertexLayout& layout,
                                                             uint16_t flags)
{
    return DynamicVertexBufferHandle{createVertexBufferOf(true, mem, layout)};
}

IndexBufferHandle Context::createIndexBuffer(const Memory* mem, uint16_t flags)
{
    consume(mem);
    const bool index32 = (flags & BGFX_BUFFER_INDEX32) != 0;
    const uint16_t handle = mem != nullptr ? mIndexBufferHandles.alloc() : kInvalidHandle;
    if (handle == kInvalidHandle || !mRenderer->createIndexBuffer(handle, mem, index32)) {
        mIndexBufferHandles.free(handle);
        BGFX_TRACE("createIndexBuffer: the indices could not be stored\n");
        return BGFX_INVALID_HANDLE;
    }
    // The count depends on the index width: 12 bytes hold six 16-bit or three 32-bit indices.
    // setIndexBuffer() clamps to it.
    mIndexBuffers[handle] = BufferRecord{true, mem->size / (index32 ? 4u : 2u), {}};
    return IndexBufferHandle{handle};
}

TextureHandle Context::createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                                       TextureFormat::Enum format, uint64_t flags, const Memory* mem)
{
    consume(mem);
    const uint32_t bytes = uint32_t(width) * height * bitsPerPixel(format) / 8;
    // Each step below runs only while no problem has been found, so the first one is the one
    // reported and all failures leave through a single exit.
    const char* problem = nullptr;
    if (!isTextureValid(0, false, numLayers, format, flags)) {
        problem = "unsupported format or layer count";
    } else if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
        problem = "size out of range";
    } else if (mem != nullptr && mem->size < bytes) {
        problem = "too little data";
    }
    const uint16_t handle = problem == nullptr ? mTextureHandles.alloc() : kInvalidHandle;
    if (problem == nullptr && handle == kInvalidHandle) {
        problem = "out of texture handles";
    }
    const uint8_t numMips = hasMips ? fullMipCount(width, height) : 1;
    const TextureCreate create{width, height, numMips, format, flags, mem};
    if (problem == nullptr && !mRenderer->createTexture(handle, create)) {
        // Only this failure has an index to return; the earlier ones happen before or during the
        // allocation.
        mTextureHandles.free(handle);
        problem = "the back end refused it";
    }
    if (problem != nullptr) {
        BGFX_FATAL(Fatal::UnableToCreateTexture, "createTexture2D %ux%u format %d: %s", width, height, format,
                   problem);
        return BGFX_INVALID_HANDLE;
    }
    // Starts with the creator's reference and no attachments. The size, mip count and format
    // stored here are what later updates, blits and frame buffers are checked against.
    mTextures[handle] = TextureRecord{true, false, 0, width, height, numMips, format, flags, {}};
    return TextureHandle{handle};
}

// The new texels go to the back end during the call and are not recorded in the frame, so no view
// orders them against the draws.
void Context::updateTexture2D(TextureHandle handle, uint8_t mip, uint16_t x, uint16_t y, uint16_t width,
                              uint16_t height, const Memory* mem, uint16_t pitch)
{
    consume(mem);
    if (!isTexture(handle) || mem == nullptr) {
        BGFX_TRACE("updateTexture2D: texture %u is not alive\n", handle.idx);
        return;
    }
    const TextureRecord& texture = mTextures[handle.idx];
    const uint32_t rowBytes = uint32_t(width) * bitsPerPixel(texture.format) / 8;
    // A pitch of UINT16_MAX means that the rows are tightly packed. Otherwise the pitch is the
    // distance in bytes between row starts and must not be smaller than a row.
    const uint32_t stride = pitch == UINT16_MAX ? rowBytes : pitch;
    const uint32_t mipWidth = std::max(1, texture.width >> mip);
    const uint32_t mipHeight = std::max(1, texture.height >> mip);
    const bool inside = mip < texture.numMips && uint32_t(x) + width <= mipWidth && uint32_t(y) + height <= mipHeight;
    // The last row needs only its own bytes, not a full stride. A rectangle 4 wide and 3 high at
    // 32 bits per pixel has 16-byte rows; with a pitch of 20 it needs 2 * 20 + 16 = 56 bytes. The
    // zero height test comes first, as height - 1 would be meaningless there, and the 64-bit
    // product cannot wrap.
    if (!inside || width == 0 || height == 0 || stride < rowBytes ||
        mem->size < uint64_t(stride) * (height - 1) + rowBytes) {
        BGFX_TRACE("updateTexture2D: rectangle %ux%u at (%u, %u) mip %u does not fit texture %u or its data\n",
                   width, height, x, y, mip, handle.idx);
        return;
    }
    mRenderer->updateTexture(handle.idx, mip, x, y, width, height, mem, stride);
}

// Returns 0 for a texture that is not alive; otherwise the result is whatever the back end
// answers.
uintptr_t Context::overrideInternal(TextureHandle handle, uintptr_t ptr)
{
    if (!isTexture(handle)) {
        BGFX_TRACE("overrideInternal: texture %u is not alive\n", handle.idx);
        return 0;
    }
    return mRenderer->overrideInternal(handle.idx, ptr);
}

FrameBufferHandle Context::createFrameBuffer(uint16_t width, uint16_t height, TextureFormat::Enum format,
                                             uint64_t flags)
{
    // The render target flag is added whatever the caller passes, since the texture is made to be
    // attached. It has one mip level and no initial data.
    const TextureHandle texture = createTexture2D(width, height, false, 1, format, flags | BGFX_TEXTURE_RT, nullptr);
    if (!isValid(texture)) {
        return BGFX_INVALID_HANDLE;
    }
    Attachment attachment;
    attachment.init(texture);
    // Ownership passes to the frame buffer, so the caller never has to destroy the texture. It can
    // still be reached through getTexture().
    const FrameBufferHandle handle = createFrameBuffer(1, &attachment, true);
    if (!isValid(handle)) {
        // Without a frame buffer nobody else knows this texture, so it has to be given up here.
        destroy(texture);
    }
    return handle;
}

FrameBufferHandle Context::createFrameBuffer(uint8_t num, const Attachment* attachments, bool destroyTextures)
{
    bool usable = num >= 1 && num <= kMaxAttachments && attachments != nullptr;
    for (uint8_t i = 0; usable && i < num; ++i) {
        // Checks the texture before its record is read for the mip count. The loop stops at the
        // first attachment that does not fit.
        usable = isTexture(attachments[i].handle) && attachments[i].mip < mTextures[attachments[i].handle.idx].numMips;
    }
    const uint16_t handle = usable ? mFrameBufferHandles.alloc() : kInvalidHandle;
    if (handle == kInvalidHandle || !mRenderer->createFrameBuffer(handle, num, attachments)) {
        mFrameBufferHandles.free(handle);
        BGFX_TRACE("createFrameBuffer: %u attachments cannot form a frame buffer\n", num);
        return BGFX_INVALID_HANDLE;
    }
    FrameBufferRecord& record = mFrameBuffers[handle];
    record = FrameBufferRecord{true, destroyTextures, num, {}, {}};
    std::copy(attachments, attachments + num, record.attachments);
    for (uint8_t i = 0; i < num; ++i) {
        // Counted per attachment, not per texture: two mips of one texture in the same frame
        // buffer add 2, and the destroy takes off 2 again.
        ++mTextures[attachments[i].handle.idx].attachRefs;
    }
    return FrameBufferHandle{handle};
}

// Lends the handle without adding a reference, so it is good only as long as something else keeps
// the texture.
TextureHandle Context::getTexture(FrameBufferHandle handle, uint8_t attachment) const
{
    if (!isFrameBuffer(handle) || attachment >= mFrameBuffers[handle.idx].num) {
        return BGFX_INVALID_HANDLE;
    }
    return mFrameBuffers[handle.idx].attachments[attachment].handle;
}

// Naming a dead object is silently ignored, here and in the other overloads. Shader names turn up
// in the trace when a program does not link.
void Context::setName(ShaderHandle handle, const char* name, int32_t len)
{
    if (isShader(handle)) {
        mShaders[handle.idx].name = nameOf(name, len);
    }
}

void Context::setName(TextureHandle handle, const char* name, int32_t len)
{
    if (isTexture(handle)) {
        mTextures[handle.idx].name = nameOf(name, len);
    }
}

void Context::setName(FrameBufferHandle handle, const char* name, int32_t len)
{
    if (isFrameBuffer(handle)) {
        mFrameBuffers[handle.idx].name = nameOf(name, len);
    }
}

void Context::setName(VertexBufferHandle handle, const char* name, int32_t len)
{
    if (isVertexBuffer(false, handle.idx)) {
        mVertexBuffers[handle.idx].name = nameOf(name, len);
    }
}

void Context::setName(IndexBufferHandle handle, const char* name, int32_t len)
{
    if (isIndexBuffer(handle)) {
        mIndexBuffers[handle.idx].name = nameOf(name, len);
    }
}

void Context::destroy(ShaderHandle handle)
{
    if (!isShader(handle)) {
        BGFX_TRACE("destroy: shader %u is not alive\n", handle.idx);
        return;
    }
    // Ends the creator's claim at once, so a second destroy is refused instead of taking a
    // reference that belongs to a program.
    mShaders[handle.idx].alive = false;
    releaseShader(handle.idx);
}

void Context::destroy(ProgramHandle handle)
{
    if (!isProgram(handle)) {
        BGFX_TRACE("destroy: program %u is not alive\n", handle.idx);
        return;
    }
    mPrograms[handle.idx].alive = false;
    // The program's shader references are dropped when the queue runs, not here, so its shaders
    // outlast the draws already recorded with it.
    queueDestroy(Kind::Program, handle.idx);
}

void Context::destroy(UniformHandle handle)
{
    if (!isUniform(handle)) {
        BGFX_TRACE("destroy: uniform %u is not alive\n", handle.idx);
        return;
    }
    UniformRecord& uniform = mUniforms[handle.idx];
    if (--uniform.refs == 0) {
        // The name is free at once while the index stays reserved until the queue runs. Creating
        // the same name again before the next frame() therefore yields a different handle.
        mUniformByName.erase(uniform.name);
        queueDestroy(Kind::Uniform, handle.idx);
    }
}

void Context::destroy(VertexBufferHandle handle)
{
    if (!isVertexBuffer(false, handle.idx)) {
        BGFX_TRACE("destroy: vertex buffer %u is not alive\n", handle.idx);
        return;
    }
    // New calls refuse the buffer from here on, yet its index is not reused before the frame has
    // run, so recorded draws still find the right object.
    mVertexBuffers[handle.idx].alive = false;
    queueDestroy(Kind::VertexBuffer, handle.idx);
}

void Context::destroy(DynamicVertexBufferHandle handle)
{
    if (!isVertexBuffer(true, handle.idx)) {
        BGFX_TRACE("destroy: dynamic vertex buffer %u is not alive\n", handle.idx);
        return;
    }
    mDynamicVertexBuffers[handle.idx].alive = false;
    queueDestroy(Kind::DynamicVertexBuffer, handle.idx);
}

void Context::destroy(IndexBufferHandle handle)
{
    if (!isIndexBuffer(handle)) {
        BGFX_TRACE("destroy: index buffer %u is not alive\n", handle.idx);
        return;
    }
    mIndexBuffers[handle.idx].alive = false;
    queueDestroy(Kind::IndexBuffer, handle.idx);
}

void Context::destroy(TextureHandle handle)
{
    // isTexture() alone is not enough: an attached texture still passes it after its creator's
    // destroy. The alive test keeps the creator's reference from being dropped twice.
    if (!isTexture(handle) || !mTextures[handle.idx].alive) {
        BGFX_TRACE("destroy: texture %u is not alive\n", handle.idx);
        return;
    }
    mTextures[handle.idx].alive = false;
    releaseTexture(handle.idx);
}

// The attached textures keep their references until the queued destroy runs, so they cannot be
// deleted before the frame buffer.
void Context::destroy(FrameBufferHandle handle)
{
    if (!isFrameBuffer(handle)) {
        BGFX_TRACE("destroy: frame buffer %u is not alive\n", handle.idx);
        return;
    }
    mFrameBuffers[handle.idx].alive = false;
    // Views still pointing at it fall back to the back buffer.
    for (ViewState& view : mViews) {
        if (view.frameBuffer == handle.idx) {
            view.frameBuffer = kInvalidHandle;
        }
    }
    queueDestroy(Kind::FrameBuffer, handle.idx);
}

// Called once per reference given up, by the creator's destroy or by a program's deletion. The
// call that reaches 0 queues the shader.
void Context::releaseShader(uint16_t handle)
{
    if (--mShaders[handle].refs == 0) {
        queueDestroy(Kind::Shader, handle);
    }
}

// Call this after any change to alive or attachRefs; it does nothing while either still holds the
// texture. The releasing flag makes sure that the index is queued only once.
void Context::releaseTexture(uint16_t handle)
{
    TextureRecord& texture = mTextures[handle];
    if (!texture.alive && texture.attachRefs == 0 && !texture.releasing) {
        texture.releasing = true;
        queueDestroy(Kind::Texture, handle);
    }
}

void Context::queueDestroy(Kind kind, uint16_t handle)
{
    mPendingDestroys.emplace_back(kind, handle);
}

// Runs from releaseFrameResources(), after the back end has executed the frame or at shutdown. The
// back-end object is deleted before its index is freed, so the index cannot be given to a new
// object while the old one exists.
void Context::executeDestroy(Kind kind, uint16_t handle)
{
    switch (kind) {
    case Kind::Shader:
        mRenderer->destroyShader(handle);
        mShaderHandles.free(handle);
        break;
    case Kind::Program: {
        const ProgramRecord program = mPrograms[handle];
        mRenderer->destroyProgram(handle);
        mProgramHandles.free(handle);
        // If this was the last reference, the shader is appended to the queue being processed and
        // goes in the same pass, after its program.
        releaseShader(program.vsh);
        if (program.fsh != kInvalidHandle) {
            releaseShader(program.fsh);
        }
        break;
    }
    case Kind::Uniform:
        mRenderer->destroyUniform(handle);
        mUniformHandles.free(handle);
        break;
    case Kind::VertexBuffer:
    case Kind::DynamicVertexBuffer: {
        const bool dynamic = kind == Kind::DynamicVertexBuffer;
        mRenderer->destroyVertexBuffer(handle, dynamic);
        (dynamic ? mDynamicVertexBufferHandles : mVertexBufferHandles).free(handle);
        break;
    }
    case Kind::IndexBuffer:
        mRenderer->destroyIndexBuffer(handle);
        mIndexBufferHandles.free(handle);
        break;
    case Kind::Texture:
        mRenderer->destroyTexture(handle);
        mTextureHandles.free(handle);
        break;
    case Kind::FrameBuffer: {
        const FrameBufferRecord record = mFrameBuffers[handle];
        mRenderer->destroyFrameBuffer(handle);
        mFrameBufferHandles.free(handle);
        // The creator's reference goes only if the frame buffer owned its textures. With one
        // texture attached twice, the first round leaves attachRefs at 1 and queues nothing; the
        // second reaches 0 and queues it once. A texture that another frame buffer still uses
        // stays until that one is gone.
        for (uint8_t i = 0; i < record.num; ++i) {
            TextureRecord& texture = mTextures[record.attachments[i].handle.idx];
            --texture.attachRefs;
            if (record.destroyTextures) {
                texture.alive = false;
            }
            releaseTexture(record.attachments[i].handle.idx);
        }
        break;
    }
    }
}

} // namespace bgfx
