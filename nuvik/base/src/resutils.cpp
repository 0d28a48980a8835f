#include "nuvik/base/src/resutils.h"

#include <bimg/decode.h>
#include <bx/debug.h>
#include <bx/filepath.h>

#include <string>

#include "nuvik/base/src/encrypt/ResourceManager.h"

namespace {

// Larger resources are refused: nothing the engine reads comes near it, and
// the layer's memory blocks count bytes in 32 bits.
constexpr int64_t kMaxFileBytes = int64_t(256) << 20;

// Reads the whole file into a block of its size + extra bytes (the extra ones
// zeroed). Null when the file cannot be opened or read in full, is too large,
// or the block cannot be allocated; the debugger output then names the path
// with the caller's source line and message.
uint8_t* readWhole(bx::FileReaderI* reader, bx::AllocatorI* allocator, const char* path, size_t extra,
                   uint32_t* size, int line, const char* message) {
    if (size != nullptr) {
        *size = 0;
    }
    bx::Error err;
    if (path == nullptr || !reader->open(bx::FilePath(path), &err)) {
        bx::debugPrintf("nuvik/base/src/resutils(%d): %s\n", line, message);
        return nullptr;
    }
    const int64_t fileSize = getFileSize(reader);
    uint8_t* data = nullptr;
    if (fileSize >= 0 && fileSize < kMaxFileBytes) {
        const size_t bytes = static_cast<size_t>(fileSize);
        data = static_cast<uint8_t*>(bx::alloc(allocator, bytes + extra));
        if (data != nullptr && reader->read(data, static_cast<int32_t>(bytes), &err) != static_cast<int32_t>(bytes)) {
            bx::free(allocator, data);
            data = nullptr;
        }
        if (data != nullptr) {
            for (size_t i = 0; i < extra; ++i) {
                data[bytes + i] = 0;
            }
            if (size != nullptr) {
                *size = static_cast<uint32_t>(bytes);
            }
        }
    }
    reader->close();
    if (data == nullptr) {
        bx::debugPrintf("nuvik/base/src/resutils(%d): %s\n", line, message);
    }
    return data;
}

void releaseFileBlock(void* data, void*) {
    unloadFile(data);
}

const char* shaderFolder(bgfx::RendererType::Enum type) {
    switch (type) {
        case bgfx::RendererType::Noop:
        case bgfx::RendererType::Direct3D9:
            return "shaders/dx9/";
        case bgfx::RendererType::Direct3D11:
        case bgfx::RendererType::Direct3D12:
            return "shaders/dx11/";
        case bgfx::RendererType::Gnm:
            return "shaders/pssl/";
        case bgfx::RendererType::Metal:
            return "shaders/metal/";
        case bgfx::RendererType::Nvn:
            return "shaders/nvn/";
        case bgfx::RendererType::OpenGLES:
            return "shaders/essl/";
        case bgfx::RendererType::OpenGL:
            return "shaders/glsl/";
        case bgfx::RendererType::Vulkan:
            return "shaders/spirv/";
        default:
            return "???";
    }
}

// The image's pixels lent to the layer, which frees the image with them.
const bgfx::Memory* lend(bimg::ImageContainer* image) {
    return bgfx::makeRef(image->m_data, image->m_size, imageReleaseCb, image);
}

// The texture kind follows the image (cube, 2-D, 3-D). Invalid when the layer
// would not take a 2-D texture of that description (the image is freed then).
bgfx::TextureHandle createTextureFrom(bimg::ImageContainer* image, uint64_t flags) {
    const bool hasMips = image->m_numMips > 1;
    if (image->m_cubeMap) {
        return bgfx::createTextureCube(static_cast<uint16_t>(image->m_width), hasMips, image->m_numLayers,
                                       image->m_format, flags, lend(image));
    }
    if (image->m_depth < 2) {
        if (!bgfx::isTextureValid(0, false, image->m_numLayers, image->m_format, flags)) {
            bimg::imageFree(image);
            return BGFX_INVALID_HANDLE;
        }
        return bgfx::createTexture2D(static_cast<uint16_t>(image->m_width), static_cast<uint16_t>(image->m_height),
                                     hasMips, image->m_numLayers, image->m_format, flags, lend(image));
    }
    return bgfx::createTexture3D(static_cast<uint16_t>(image->m_width), static_cast<uint16_t>(image->m_height),
                                 static_cast<uint16_t>(image->m_depth), hasMips, image->m_format, flags,
                                 lend(image));
}

}  // namespace

void* loadFile(bx::FileReaderI* reader, bx::AllocatorI* allocator, const char* path, uint32_t* size) {
    std::string message = std::string("Failed to open: ") + (path != nullptr ? path : "");
    return readWhole(reader, allocator, path, 0, size, 50, message.c_str());
}

void* loadFile(bx::FileReaderI* reader, const char* path, uint32_t* size) {
    return loadFile(reader, getAllocator(), path, size);
}

void* loadFile(const char* path, uint32_t* size) {
    return loadFile(getFileReader(), getAllocator(), path, size);
}

void unloadFile(void* data) {
    if (data != nullptr) {
        bx::free(getAllocator(), data);
    }
}

const bgfx::Memory* loadMem(bx::FileReaderI* reader, const char* path) {
    const std::string message = std::string("Failed to load ") + (path != nullptr ? path : "") + ".";
    uint32_t size = 0;
    uint8_t* data = readWhole(reader, getAllocator(), path, 1, &size, 102, message.c_str());
    if (data == nullptr) {
        return nullptr;
    }
    return bgfx::makeRef(data, size + 1, releaseFileBlock, nullptr);
}

int64_t getFileSize(bx::FileReaderI* reader) {
    const int64_t position = reader->seek(0, bx::Whence::Current);
    const int64_t size = reader->seek(0, bx::Whence::End);
    reader->seek(position, bx::Whence::Begin);
    return size;
}

bool readEncryptedShader(bx::FileReaderI* reader, const char* path, const bgfx::Memory** out) {
    bx::Error err;
    if (out == nullptr || !reader->open(bx::FilePath(path), &err)) {
        return false;
    }
    reader->close();
    return false;
}

bgfx::ShaderHandle loadShader(bx::FileReaderI* reader, const char* name) {
    const std::string base = std::string(shaderFolder(bgfx::getRendererType())) + name;
    const bgfx::Memory* memory = loadMem(reader, (base + ".bin").c_str());
    if (memory == nullptr && !readEncryptedShader(reader, (base + ".rzq").c_str(), &memory)) {
        return BGFX_INVALID_HANDLE;
    }
    const bgfx::ShaderHandle shader = bgfx::createShader(memory);
    if (bgfx::isValid(shader)) {
        bgfx::setName(shader, name);
    }
    return shader;
}

bgfx::ProgramHandle loadProgram(bx::FileReaderI* reader, const char* vsName, const char* fsName) {
    const bgfx::ShaderHandle vertex = loadShader(reader, vsName);
    const bgfx::ShaderHandle fragment =
        fsName != nullptr ? loadShader(reader, fsName) : bgfx::ShaderHandle BGFX_INVALID_HANDLE;
    if (!bgfx::isValid(vertex) || (fsName != nullptr && !bgfx::isValid(fragment))) {
        // A vertex shader alone would draw every pixel white: no program at
        // all, so that the pass passes its input through instead.
        for (const bgfx::ShaderHandle shader : {vertex, fragment}) {
            if (bgfx::isValid(shader)) {
                bgfx::destroy(shader);
            }
        }
        return BGFX_INVALID_HANDLE;
    }
    return bgfx::createProgram(vertex, fragment, true);
}

bgfx::ProgramHandle loadProgram(const char* vsName, const char* fsName) {
    return loadProgram(getFileReader(), vsName, fsName);
}

bgfx::TextureHandle loadTexture(bx::FileReaderI* reader, const char* name, uint64_t flags, uint8_t,
                                bgfx::TextureInfo* info) {
    uint32_t size = 0;
    void* data = loadFile(reader, getAllocator(), name, &size);
    if (data == nullptr) {
        return BGFX_INVALID_HANDLE;
    }
    bimg::ImageContainer* image = bimg::imageParse(getAllocator(), data, size, bimg::TextureFormat::RGBA8, nullptr);
    unloadFile(data);
    if (image == nullptr) {
        return BGFX_INVALID_HANDLE;
    }
    // Read before the image may be released with its memory.
    const bimg::ImageContainer shape = *image;
    const bgfx::TextureHandle texture = createTextureFrom(image, flags);
    if (!bgfx::isValid(texture)) {
        return texture;
    }
    bgfx::setName(texture, name);
    if (info != nullptr) {
        bgfx::calcTextureSize(*info, static_cast<uint16_t>(shape.m_width), static_cast<uint16_t>(shape.m_height),
                              static_cast<uint16_t>(shape.m_depth), shape.m_cubeMap, shape.m_numMips > 1,
                              shape.m_numLayers, shape.m_format);
    }
    return texture;
}

bgfx::TextureHandle loadTexture(const char* name, uint64_t flags, uint8_t skip, bgfx::TextureInfo* info, int32_t) {
    return loadTexture(getFileReader(), name, flags, skip, info);
}
