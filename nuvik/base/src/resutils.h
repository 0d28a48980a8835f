// Resource loaders: whole files, shaders, shader programs and textures, read
// through the resource manager's reader (relative names resolve against the
// read root). Every form without a reader uses getFileReader(), every form
// without an allocator getAllocator().
//
// Whole-file reads take regular files below 256 MiB only. Failures give null
// (size 0), false or the invalid handle and never stop a frame; the callers
// choose what to use instead. Each failure goes to the failure log (and so to
// the host's log) once per name, with why: missing, not a regular file,
// empty, not an image, not a shader that compiles, ... (loadMem alone reports
// nothing: a missing ".bin" shader may still load from its ".rzq").
// One call at a time (see EntryGuard.h): the reader is shared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <bgfx/bgfx.h>
#include <bx/allocator.h>
#include <bx/readerwriter.h>

// The whole file in a block from allocator (no terminator added); its byte
// count in *size when size is not null. Null and size 0 when the file cannot
// be opened or read, is empty or too large, or the block cannot be allocated;
// the debugger output then says "Failed to open: <path>" for a file that did
// not open and "Failed to read: <path>" for one that did.
void* loadFile(bx::FileReaderI* reader, bx::AllocatorI* allocator, const char* path, uint32_t* size);
void* loadFile(bx::FileReaderI* reader, const char* path, uint32_t* size);
void* loadFile(const char* path, uint32_t* size);
// Frees a loadFile block of the default allocator; null is ignored.
void unloadFile(void* data);

// The file plus one final 0 byte (file size + 1 bytes) as a layer memory
// block, freed by the layer once consumed. Null when the file cannot be read.
const bgfx::Memory* loadMem(bx::FileReaderI* reader, const char* path);
// The size of the open file; the position is kept.
int64_t getFileSize(bx::FileReaderI* reader);

// A ".rzq" shader container's plain bytes, lent to the layer (freed once
// consumed); false when the file cannot be read, is no sound container or
// holds nothing.
bool readEncryptedShader(bx::FileReaderI* reader, const char* path, const bgfx::Memory** out);
// "shaders/<folder>/" + name + ".bin", where the folder follows the running
// renderer, else the ".rzq" of the same name; the invalid handle when neither
// gives a shader.
bgfx::ShaderHandle loadShader(bx::FileReaderI* reader, const char* name);
// The program of the two shaders (fsName null: the vertex shader alone),
// which takes the shaders with it when destroyed. The invalid handle when a
// named shader does not load or the two do not link.
bgfx::ProgramHandle loadProgram(bx::FileReaderI* reader, const char* vsName, const char* fsName);
bgfx::ProgramHandle loadProgram(const char* vsName, const char* fsName);

// The bytes of a resource file, owned: freed with the object, by the
// allocator that made them (the loader's for plain bytes, malloc for
// deciphered ones), so that no caller copies them to free them one way.
class ResourceBytes {
public:
    ResourceBytes() = default;
    ResourceBytes(uint8_t* data, uint32_t size, void (*release)(void*)) : data_(data, release), size_(size) {}

    const uint8_t* data() const { return data_.get(); }
    uint32_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    std::unique_ptr<uint8_t, void (*)(void*)> data_{nullptr, unloadFile};
    uint32_t size_ = 0;
};

// The containers a resource may ship in besides its plain bytes.
enum class ResourceContainer {
    // Documents: a sound ".rzq" container gives its plain (inflated) bytes;
    // anything else is the file's own bytes.
    Rzq,
    // Textures: an "ENCR" container gives the image file it holds; a file
    // that does not begin with "ENCR" is its own bytes; under 12 bytes, or a
    // broken container, gives nothing (reported as "cannot load texture").
    Encr,
};

// The one place that decides ".rzq, ENCR or plain": the file's bytes as the
// resource's users read them, or nothing when the file cannot be read (the
// loader's failure is reported).
ResourceBytes readResourceBytes(bx::FileReaderI* reader, const char* path, ResourceContainer container);

// A texture decoded from an image file (PNG, JPEG, ...) into RGBA8, named
// after the path; info, when given, receives the image's size whenever the
// file decoded, also when the layer then refuses the texture. skip and
// orientation take no part.
// inspect, when given, reads the decoded pixels (tightly packed RGBA8 rows,
// width x height) before the texture takes them; it is not called for an
// image of layers, depth or faces.
using ImageInspector = std::function<void(const uint8_t* rgba, uint32_t width, uint32_t height)>;
bgfx::TextureHandle loadTexture(bx::FileReaderI* reader, const char* name, uint64_t flags, uint8_t skip,
                                bgfx::TextureInfo* info, const ImageInspector& inspect = {});
bgfx::TextureHandle loadTexture(const char* name, uint64_t flags = 0, uint8_t skip = 0,
                                bgfx::TextureInfo* info = nullptr, int32_t orientation = 0);
bgfx::TextureHandle loadTexture(const char* name, bgfx::TextureInfo* info, const ImageInspector& inspect);
