// RendererGL: vertex and index buffers. Meshes that move are created again
// every frame with new contents (the old buffer destroyed, a new one made,
// often of the same size, sometimes a little smaller or larger as a pass
// draws more or fewer triangles); so that such a frame creates no GL object,
// a destroyed buffer is parked and the next creation of the same usage
// stores its data in place into the smallest parked one with room for it.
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
    auto parked = mParkedBuffers.end();
    for (auto p = mParkedBuffers.begin(); p != mParkedBuffers.end(); ++p) {
        const bool fits = p->usage == usage && p->capacity >= mem->size;
        if (fits && (parked == mParkedBuffers.end() || p->capacity < parked->capacity)) {
            parked = p;
        }
    }
    buffer.usage = usage;
    if (parked != mParkedBuffers.end()) {
        buffer.id = parked->id;
        buffer.capacity = parked->capacity;
        mParkedBuffers.erase(parked);
        glBindBuffer(target, buffer.id);
        glBufferSubData(target, 0, mem->size, mem->data);
        return;
    }
    buffer.capacity = mem->size;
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
    mParkedBuffers.push_back(ParkedBuffer{buffer.id, buffer.capacity, buffer.usage});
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
