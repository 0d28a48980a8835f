// RendererGL: vertex and index buffers. Meshes that move are created again
// every frame with new contents (the old buffer destroyed, a new one of the
// same size made); so that such a frame creates no GL object, a destroyed
// buffer is parked and the next creation of the same size and usage stores
// its data into the parked one in place.
#include "renderer_gl.h"

#include <algorithm>

namespace bgfx {

namespace {

// Enough for the meshes that the passes of a frame rebuild; beyond it the
// buffer parked longest is deleted, which bounds the memory kept.
constexpr size_t kMaxParkedBuffers = 64;

} // namespace

void RendererGL::storeBuffer(GLenum target, BufferGL& buffer, const Memory* mem, GLenum usage)
{
    const auto parked = std::find_if(mParkedBuffers.begin(), mParkedBuffers.end(), [&](const ParkedBuffer& p) {
        return p.size == mem->size && p.usage == usage;
    });
    buffer.size = mem->size;
    buffer.usage = usage;
    if (parked != mParkedBuffers.end()) {
        buffer.id = parked->id;
        mParkedBuffers.erase(parked);
        glBindBuffer(target, buffer.id);
        glBufferSubData(target, 0, mem->size, mem->data);
        return;
    }
    glGenBuffers(1, &buffer.id);
    glBindBuffer(target, buffer.id);
    glBufferData(target, mem->size, mem->data, usage);
}

void RendererGL::parkBuffer(BufferGL& buffer)
{
    if (mParkedBuffers.size() == kMaxParkedBuffers) {
        glDeleteBuffers(1, &mParkedBuffers.front().id);
        mParkedBuffers.erase(mParkedBuffers.begin());
    }
    mParkedBuffers.push_back(ParkedBuffer{buffer.id, buffer.size, buffer.usage});
    buffer = BufferGL{};
}

bool RendererGL::createVertexBuffer(uint16_t handle, bool dynamic, const Memory* mem, const VertexLayout& layout)
{
    BufferGL& buffer = slotOf(dynamic ? mDynamicVertexBuffers : mVertexBuffers, handle);
    storeBuffer(GL_ARRAY_BUFFER, buffer, mem, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    buffer.layout = layout;
    return true;
}

void RendererGL::destroyVertexBuffer(uint16_t handle, bool dynamic)
{
    BufferGL& buffer = (dynamic ? mDynamicVertexBuffers : mVertexBuffers)[handle];
    if (buffer.id == mArrayBuffer) {
        mArrayBuffer = 0; // the name comes back with other contents
    }
    parkBuffer(buffer);
}

bool RendererGL::createIndexBuffer(uint16_t handle, const Memory* mem, bool index32)
{
    BufferGL& buffer = slotOf(mIndexBuffers, handle);
    // The element binding is vertex-array state: bind through the layer's array.
    glBindVertexArray(mVertexArray);
    storeBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer, mem, GL_STATIC_DRAW);
    buffer.index32 = index32;
    return true;
}

void RendererGL::destroyIndexBuffer(uint16_t handle)
{
    parkBuffer(mIndexBuffers[handle]);
}

} // namespace bgfx
