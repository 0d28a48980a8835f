/*
 * Reads files through a bx reader and turns them into blocks, shaders, programs and textures for
 * bgfx. readWhole does the actual reading and gives a reason on failure; the functions above it
 * add deciphering, decoding and the report to FailureLog. Memory is lent to bgfx with makeRef, so
 * each block travels with the release function that matches its origin: unloadFile for blocks of
 * getAllocator(), std::free for deciphered bytes, imageReleaseCb for decoded images. Mixing these
 * up would free memory with the wrong allocator.
 */
#include "nuvik/base/src/resutils.h"

#include <bimg/decode.h>
#include <bx/debug.h>
#include <bx/filepath.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "nuvik/base/src/encrypt/EncrContainer.h"
#include "nuvik/base/src/encrypt/ResourceCipher.h"
#include "nuvik/base/src/encrypt/ResourceKeys.h"
#include "nuvik/base/src/encrypt/ResourceLimits.h"
#include "nuvik/base/src/encrypt/ResourceManager.h"
#include "nuvik/base/src/log/FailureLog.h"

namespace {

// Larger files are refused (see ResourceLimits.h).
constexpr int64_t kMaxFileBytes = int64_t(kMaxResourceBytes);

// The whole file in a block of its size + extra bytes (the extra ones zeroed),
// or why not: failure is null on success; opened tells a file that could not
// be opened from one that could not be read in full.
struct FileBlock {
    // Owned by the receiver of the FileBlock; null whenever failure is set, so there is nothing to
    // free after a failure.
    uint8_t* data = nullptr;
    uint32_t size = 0;
    const char* failure = nullptr;
    bool opened = false;
};

// The reader's reason in the words of the host's log.
const char* openFailure(const bx::Error& err) {
    // The match is on the exact message text, and other wording ends as "cannot be opened".
    // loadShader compares the result with "missing", so that word has to stay the same in both
    // places.
    const std::string message = err.getMessage();
    if (message == "file not found") {
        return "missing";
    }
    return message == "not a regular file" ? "not a regular file" : "cannot be opened";
}

FileBlock readWhole(bx::FileReaderI* reader, bx::AllocatorI* allocator, const char* path, size_t extra) {
    FileBlock block;
    bx::Error err;
    // A null path is caught before the reader is touched. Returning here skips close(), as no file
    // was opened.
    if (path == nullptr || !reader->open(bx::FilePath(path), &err)) {
        block.failure = path == nullptr ? "no name" : openFailure(err);
        return block;
    }
    block.opened = true;
    const int64_t fileSize = getFileSize(reader);
    // getFileSize passes on what seek returned, so a negative value means the size could not be
    // found, while 0 is a file that holds nothing.
    if (fileSize <= 0) {
        block.failure = fileSize == 0 ? "empty" : "cannot be read";
    } else if (fileSize >= kMaxFileBytes) {
        // A file of exactly the limit is refused too. The bound also keeps the casts below
        // lossless: the byte count fits the int32_t that read takes and the uint32_t of
        // block.size.
        block.failure = "too large (256 MiB or more)";
    } else {
        const size_t bytes = static_cast<size_t>(fileSize);
        // With extra = 1 a file of 10 bytes gets a block of 11, yet block.size stays 10; callers
        // that want the extra byte count it themselves.
        block.data = static_cast<uint8_t*>(bx::alloc(allocator, bytes + extra));
        if (block.data == nullptr) {
            block.failure = "out of memory";
        } else if (reader->read(block.data, static_cast<int32_t>(bytes), &err) != static_cast<int32_t>(bytes)) {
            // A short read counts as a failure, so a partly filled block goes back to its
            // allocator and data becomes null again.
            bx::free(allocator, block.data);
            block.data = nullptr;
            block.failure = "cannot be read";
        } else {
            std::memset(block.data + bytes, 0, extra);
            block.size = static_cast<uint32_t>(bytes);
        }
    }
    // Reached on success and on each failure after the open, which leaves the shared reader free
    // for the next file.
    reader->close();
    return block;
}

void releaseFileBlock(void* data, void*) {
    // unloadFile frees through getAllocator(), which is the allocator loadMemBlock reads with; the
    // two must stay paired.
    unloadFile(data);
}

// loadMem, with the reason of a failure in *failure.
const bgfx::Memory* loadMemBlock(bx::FileReaderI* reader, const char* path, const char** failure) {
    const FileBlock block = readWhole(reader, getAllocator(), path, 1);
    *failure = block.failure;
    if (block.failure != nullptr) {
        bx::debugPrintf("nuvik/base/src/resutils(102): Failed to load %s.\n", path != nullptr ? path : "");
        return nullptr;
    }
    // The + 1 takes in the zero byte that readWhole appended: a file of 100 bytes is lent as 101.
    // makeRef does not copy, so the block must live until bgfx calls releaseFileBlock.
    return bgfx::makeRef(block.data, block.size + 1, releaseFileBlock, nullptr);
}

// Deciphered bytes come from malloc.
void releasePlainBytes(void* data, void*) {
    std::free(data);
}

// readEncryptedShader, with the reason of a failure in *failure. The reader's
// own open failure is the only message of a missing container.
const bgfx::Memory* decipherShader(bx::FileReaderI* reader, const char* path, const char** failure) {
    const FileBlock block = readWhole(reader, getAllocator(), path, 0);
    *failure = block.failure;
    if (block.failure != nullptr) {
        return nullptr;
    }
    uint32_t plainSize = 0;
    uint8_t* plain = decodeResource(block.data, block.size, resourceKey(), &plainSize);
    // The plain bytes are a block of their own, so the file's block can go before the result is
    // checked.
    unloadFile(block.data);
    // A container that decodes to zero bytes is refused as well, since there would be no shader to
    // create. std::free accepts the null of a failed decode.
    if (plain == nullptr || plainSize == 0) {
        std::free(plain);
        *failure = "not a sound .rzq container";
        return nullptr;
    }
    return bgfx::makeRef(plain, plainSize, releasePlainBytes, nullptr);
}

// The folder depends on the running renderer, because compiled shaders differ per backend. The
// result ends in a slash and loadShader appends the name directly.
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
    // The image itself is the callback's user data, so pixels and container are released together
    // once bgfx is done with them.
    return bgfx::makeRef(image->m_data, image->m_size, imageReleaseCb, image);
}

// The texture kind follows the image (cube, 2-D, 3-D). Invalid when the layer
// would not take a 2-D texture of that description (the image is freed then).
bgfx::TextureHandle createTextureFrom(bimg::ImageContainer* image, uint64_t flags) {
    const bool hasMips = image->m_numMips > 1;
    // Cube faces are square, so the width alone gives the size.
    if (image->m_cubeMap) {
        return bgfx::createTextureCube(static_cast<uint16_t>(image->m_width), hasMips, image->m_numLayers,
                                       image->m_format, flags, lend(image));
    }
    // A depth of 0 or 1 both mean a flat image.
    if (image->m_depth < 2) {
        if (!bgfx::isTextureValid(0, false, image->m_numLayers, image->m_format, flags)) {
            // Ownership moves to bgfx through lend, which this path does not reach, so the image
            // has to be freed by hand.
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
    const FileBlock block = readWhole(reader, allocator, path, 0);
    if (size != nullptr) {
        *size = block.size;
    }
    // On failure the size stored above is already 0 and data is null; what remains is to tell why.
    if (block.failure != nullptr) {
        const char* name = path != nullptr ? path : "";
        bx::debugPrintf("nuvik/base/src/resutils(50): %s%s\n", block.opened ? "Failed to read: " : "Failed to open: ",
                        name);
        // The debugger line is printed for each failed call, while FailureLog drops repeats of the
        // same name.
        FailureLog::instance().report("cannot load file", name, block.failure);
    }
    return block.data;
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

// The reason is dropped here; loadShader calls loadMemBlock itself because it needs it.
const bgfx::Memory* loadMem(bx::FileReaderI* reader, const char* path) {
    const char* failure = nullptr;
    return loadMemBlock(reader, path, &failure);
}

int64_t getFileSize(bx::FileReaderI* reader) {
    // Seeking by 0 from the current position just asks where the file stands. At offset 10 of a
    // 300-byte file this returns 300 and goes back to 10; readWhole relies on that return, as its
    // read would otherwise start at the end.
    const int64_t position = reader->seek(0, bx::Whence::Current);
    const int64_t size = reader->seek(0, bx::Whence::End);
    reader->seek(position, bx::Whence::Begin);
    return size;
}

bool readEncryptedShader(bx::FileReaderI* reader, const char* path, const bgfx::Memory** out) {
    // Without a place for the result the file is not even opened.
    if (out == nullptr) {
        return false;
    }
    const char* failure = nullptr;
    *out = decipherShader(reader, path, &failure);
    return *out != nullptr;
}

bgfx::ShaderHandle loadShader(bx::FileReaderI* reader, const char* name) {
    // On OpenGL the name "blur" gives "shaders/glsl/blur.bin" first and "shaders/glsl/blur.rzq"
    // second. name must not be null, since it is appended to a string.
    const std::string base = std::string(shaderFolder(bgfx::getRendererType())) + name;
    const std::string binary = base + ".bin";
    const char* failure = nullptr;
    const bgfx::Memory* memory = loadMemBlock(reader, binary.c_str(), &failure);
    // Whatever kept the binary from loading, not just its absence, leads to the container.
    if (memory == nullptr) {
        const std::string container = base + ".rzq";
        const char* containerFailure = nullptr;
        memory = decipherShader(reader, container.c_str(), &containerFailure);
        // decipherShader sets containerFailure whenever it returns null, so the strcmp below has a
        // string to read. An empty .bin without a .rzq is reported as the .bin being "empty"; with
        // a damaged .rzq beside it, the .rzq is named instead.
        if (memory == nullptr) {
            // A container that is there but broken is the news; else the binary's reason.
            const bool broken = std::strcmp(containerFailure, "missing") != 0;
            FailureLog::instance().report("cannot load shader", broken ? container : binary,
                                          broken ? containerFailure : failure);
            return BGFX_INVALID_HANDLE;
        }
    }
    const bgfx::ShaderHandle shader = bgfx::createShader(memory);
    if (!bgfx::isValid(shader)) {
        FailureLog::instance().report("cannot load shader", binary, "not a shader that compiles");
        return shader;
    }
    bgfx::setName(shader, name);
    return shader;
}

bgfx::ProgramHandle loadProgram(bx::FileReaderI* reader, const char* vsName, const char* fsName) {
    // Both shaders are loaded before either is checked, so one call can report two broken ones.
    const bgfx::ShaderHandle vertex = loadShader(reader, vsName);
    const bgfx::ShaderHandle fragment =
        fsName != nullptr ? loadShader(reader, fsName) : bgfx::ShaderHandle BGFX_INVALID_HANDLE;
    // With fsName null the fragment handle is invalid by design and does not count as a failure.
    if (!bgfx::isValid(vertex) || (fsName != nullptr && !bgfx::isValid(fragment))) {
        // A vertex shader alone would draw every pixel white: no program at
        // all, so that the pass passes its input through instead.
        for (const bgfx::ShaderHandle shader : {vertex, fragment}) {
            // No program owns the shaders yet, so the one that did load would leak if it were not
            // destroyed here.
            if (bgfx::isValid(shader)) {
                bgfx::destroy(shader);
            }
        }
        return BGFX_INVALID_HANDLE;
    }
    // The final true hands both shaders to the program, which destroys them along with itself.
    const bgfx::ProgramHandle program = bgfx::createProgram(vertex, fragment, true);
    if (!bgfx::isValid(program)) {
        FailureLog::instance().report("cannot link program", std::string(vsName) + " + " + (fsName ? fsName : ""),
                                      "the shaders do not link");
    }
    return program;
}

bgfx::ProgramHandle loadProgram(const char* vsName, const char* fsName) {
    return loadProgram(getFileReader(), vsName, fsName);
}

ResourceBytes readResourceBytes(bx::FileReaderI* reader, const char* path, ResourceContainer container) {
    uint32_t length = 0;
    auto* data = static_cast<uint8_t*>(loadFile(reader, getAllocator(), path, &length));
    if (data == nullptr) {
        return {};
    }
    // From here file owns the block, so each return below either passes it on or frees it.
    ResourceBytes file(data, length, unloadFile);
    uint32_t decodedLength = 0;
    // A failed decode is no error for documents: it means the file is plain, and its own bytes are
    // returned.
    if (container == ResourceContainer::Rzq) {
        // Zero bytes inside a plain text stay part of it.
        uint8_t* plain = decodeResource(data, length, resourceKey(), &decodedLength);
        // ResourceBytes is move-only through its unique_ptr, and inside a conditional expression a
        // local is not moved implicitly, hence the std::move.
        return plain != nullptr ? ResourceBytes(plain, decodedLength, std::free) : std::move(file);
    }
    uint8_t* decoded = decodeEncrContainer(data, length, &decodedLength);
    // Getting the same pointer back means there was no container. This test has to come before the
    // last return, which would otherwise give the block a second owner and release it with
    // std::free.
    if (decoded == data) {
        return file;
    }
    if (decoded == nullptr) {
        FailureLog::instance().report("cannot load texture", path,
                                      length < 12 ? "too short for an image" : "not a sound ENCR container");
        return {};
    }
    return ResourceBytes(decoded, decodedLength, std::free);
}

bgfx::TextureHandle loadTexture(bx::FileReaderI* reader, const char* name, uint64_t flags, uint8_t,
                                bgfx::TextureInfo* info, const ImageInspector& inspect) {
    const ResourceBytes file = readResourceBytes(reader, name, ResourceContainer::Encr);
    // The cause has been reported by now, by loadFile or by readResourceBytes, so no second
    // message is made. A null name ends here as well.
    if (!file) {
        return BGFX_INVALID_HANDLE;
    }
    // The parsed image has pixels of its own, so file may be freed on return while bgfx still
    // reads the image.
    bimg::ImageContainer* image =
        bimg::imageParse(getAllocator(), file.data(), file.size(), bimg::TextureFormat::RGBA8, nullptr);
    if (image == nullptr) {
        FailureLog::instance().report("cannot load texture", name, "not an image");
        return BGFX_INVALID_HANDLE;
    }
    // For example, a width of 65537 would be cast to 1.
    if (image->m_width > UINT16_MAX || image->m_height > UINT16_MAX || image->m_depth > UINT16_MAX) {
        // Texture sides are 16-bit: a larger image would wrap into a texture
        // of another size over the same pixels.
        bimg::imageFree(image);
        FailureLog::instance().report("cannot load texture", name, "too large (a side above 65535)");
        return BGFX_INVALID_HANDLE;
    }
    // Filled before the texture is created, because createTextureFrom gives the image away or
    // frees it.
    if (info != nullptr) {
        bgfx::calcTextureSize(*info, static_cast<uint16_t>(image->m_width), static_cast<uint16_t>(image->m_height),
                              static_cast<uint16_t>(image->m_depth), image->m_cubeMap, image->m_numMips > 1,
                              image->m_numLayers, image->m_format);
    }
    // These conditions leave a single flat RGBA8 picture, the layout an inspector expects. An
    // empty inspect is skipped, as calling an empty std::function throws.
    if (inspect && image->m_format == bimg::TextureFormat::RGBA8 && !image->m_cubeMap && image->m_depth < 2 &&
        image->m_numLayers == 1) {
        inspect(static_cast<const uint8_t*>(image->m_data), image->m_width, image->m_height);
    }
    // The image may be freed here, with the memory that was lent.
    const bgfx::TextureHandle texture = createTextureFrom(image, flags);
    if (!bgfx::isValid(texture)) {
        FailureLog::instance().report("cannot load texture", name, "the rendering layer refused it");
        return texture;
    }
    bgfx::setName(texture, name);
    return texture;
}

// The unnamed last parameter is ignored, and no inspector is passed.
bgfx::TextureHandle loadTexture(const char* name, uint64_t flags, uint8_t skip, bgfx::TextureInfo* info, int32_t) {
    return loadTexture(getFileReader(), name, flags, skip, info);
}

bgfx::TextureHandle loadTexture(const char* name, bgfx::TextureInfo* info, const ImageInspector& inspect) {
    return loadTexture(getFileReader(), name, 0, 0, info, inspect);
}
