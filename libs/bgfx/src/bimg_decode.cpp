// imageParse through stb_image: every format it reads, decoded to RGBA8 into
// one allocator block that holds the container followed by the pixels.
#include <bimg/decode.h>

#include <bx/allocator.h>

#include <stb_image.h>

#include <cstring>

namespace bimg {

// Decodes an image held in memory into a single allocation, with the container in front and its
// pixels right behind. stb_image decodes into its own buffer first; the pixels are then copied
// into the caller's allocator and that buffer is freed on each path. The container remembers its
// allocator, which imageFree needs to give the block back. Failures return null and are reported
// through err if one was given.
ImageContainer* imageParse(bx::AllocatorI* allocator, const void* data, uint32_t size, TextureFormat::Enum dstFormat,
                           bx::Error* err)
{
    if (dstFormat != TextureFormat::Count && dstFormat != TextureFormat::RGBA8) {
        if (err != nullptr) {
            err->setError(bx::ErrorCode::FileRead, "imageParse: only RGBA8 output is supported");
        }
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // stb_image takes the length as an int, hence the INT32_MAX bound. The final 4 forces RGBA
    // output, while channels still receives the count stored in the source.
    stbi_uc* pixels = data != nullptr && size <= INT32_MAX && allocator != nullptr
                          ? stbi_load_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &width,
                                                  &height, &channels, 4)
                          : nullptr;
    if (pixels == nullptr) {
        if (err != nullptr) {
            err->setError(bx::ErrorCode::FileRead, "imageParse: not a readable image");
        }
        return nullptr;
    }
    // Computed in 64 bits because m_size holds only 32: 65536 x 65536 pixels need 2^34 bytes and
    // are refused below, while 3 x 2 pixels give 24.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    void* block = bytes <= UINT32_MAX ? bx::alloc(allocator, sizeof(ImageContainer) + bytes, 16) : nullptr;
    if (block == nullptr) {
        stbi_image_free(pixels);
        if (err != nullptr) {
            err->setError(bx::ErrorCode::FileRead, "imageParse: out of memory");
        }
        return nullptr;
    }
    auto* image = static_cast<ImageContainer*>(block);
    *image = ImageContainer{};
    image->m_allocator = allocator;
    // Points into the same block, so the pixels must not be freed on their own.
    image->m_data = image + 1;
    image->m_format = TextureFormat::RGBA8;
    image->m_size = static_cast<uint32_t>(bytes);
    image->m_width = static_cast<uint32_t>(width);
    image->m_height = static_cast<uint32_t>(height);
    image->m_depth = 1;
    image->m_numLayers = 1;
    image->m_numMips = 1;
    // Taken from the source's channels, since the decoded pixels have four in any case: 2 is grey
    // with alpha, 4 is RGBA.
    image->m_hasAlpha = channels == 2 || channels == 4;
    image->m_cubeMap = false;
    std::memcpy(image->m_data, pixels, bytes);
    stbi_image_free(pixels);
    return image;
}

void imageFree(ImageContainer* imageContainer)
{
    if (imageContainer != nullptr) {
        // The alignment must match the 16 used for the allocation; one call releases header and
        // pixels together.
        bx::free(imageContainer->m_allocator, imageContainer, 16);
    }
}

} // namespace bimg
