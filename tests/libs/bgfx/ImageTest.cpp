// bimg: decoding to RGBA8 top row first, PNG encoding of RGBA8 and BGRA8.
#include "libs/bgfx/LayerTestSupport.h"

#include <bimg/decode.h>
#include <bimg/encode.h>
#include <bx/allocator.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Encodes a small pattern to PNG in memory, decodes it again and compares every pixel, then
// decodes a sample photo and checks two inputs that must be refused. MemoryWriter collects what
// the encoder emits, so the reported size can be held against the bytes that really arrived. No
// layer is started here; the image functions need only an allocator.
class MemoryWriter : public bx::WriterI {
public:
    std::vector<uint8_t> bytes;
    int32_t write(const void* data, int32_t size, bx::Error*) override
    {
        const auto* in = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), in, in + size);
        return size;
    }
};

TEST(BimgImage, PngRoundTripsBothByteOrdersAndFlips)
{
    // A row holds 20 bytes of pixels and 8 of padding, a pitch of 28. The 0xee fill matches no
    // pixel value used below, so padding read as pixels would show.
    const uint32_t width = 5, height = 3, pitch = width * 4 + 8; // padded rows
    std::vector<uint8_t> source(pitch * height, 0xee);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &source[y * pitch + x * 4];
            // Pixel (2, 1) becomes 12, 101, 202, 50. Bytes 0 and 2 differ by 190, which exposes a
            // wrong channel order, and row 0 has alpha 0, so colour under full transparency must
            // survive too.
            p[0] = uint8_t(10 + x), p[1] = uint8_t(100 + y), p[2] = uint8_t(200 + x), p[3] = uint8_t(50 * y);
        }
    }
    bx::DefaultAllocator allocator;
    for (const auto format : {bimg::TextureFormat::RGBA8, bimg::TextureFormat::BGRA8}) {
        for (const bool yflip : {false, true}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " yflip " << yflip);
            MemoryWriter png;
            const int32_t written = bimg::imageWritePng(&png, width, height, pitch, source.data(), format, yflip);
            ASSERT_GT(written, 0);
            EXPECT_EQ(size_t(written), png.bytes.size());
            bimg::ImageContainer* image =
                bimg::imageParse(&allocator, png.bytes.data(), static_cast<uint32_t>(png.bytes.size()),
                                 bimg::TextureFormat::RGBA8);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->m_format, bimg::TextureFormat::RGBA8);
            EXPECT_EQ(image->m_width, width);
            EXPECT_EQ(image->m_height, height);
            EXPECT_EQ(image->m_size, width * height * 4);
            EXPECT_EQ(image->m_numMips, 1);
            EXPECT_FALSE(image->m_cubeMap);
            const auto* decoded = static_cast<const uint8_t*>(image->m_data);
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    // With yflip, decoded row 0 is compared with source row 2, at byte offset 56.
                    // Only the source has padded rows; the decoded image is tightly packed.
                    const uint8_t* in = &source[(yflip ? height - 1 - y : y) * pitch + x * 4];
                    const uint8_t* out = &decoded[(y * width + x) * 4];
                    // The source bytes are the same for both formats, only their meaning changes:
                    // as BGRA8, the 10 in byte 0 of the first pixel is blue and must come out in
                    // byte 2.
                    const bool swap = format == bimg::TextureFormat::BGRA8;
                    EXPECT_EQ(out[0], swap ? in[2] : in[0]);
                    EXPECT_EQ(out[1], in[1]);
                    EXPECT_EQ(out[2], swap ? in[0] : in[2]);
                    EXPECT_EQ(out[3], in[3]);
                }
            }
            bimg::imageFree(image);
        }
    }
}

TEST(BimgImage, ParsesTheSamplePhotoAndRejectsGarbage)
{
    const std::vector<uint8_t> file = layertest::readWholeFile(layertest::resourceDir() + "/samples/astronaut.png");
    // Keeps an unreadable resource file apart from a decoding failure.
    ASSERT_FALSE(file.empty());

    bx::DefaultAllocator allocator;
    bimg::ImageContainer* image = bimg::imageParse(&allocator, file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->m_width, 0u);
    EXPECT_EQ(image->m_size, image->m_width * image->m_height * 4);
    bimg::imageFree(image);

    bx::Error err;
    const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(bimg::imageParse(&allocator, garbage, sizeof(garbage), bimg::TextureFormat::Count, &err), nullptr);
    EXPECT_FALSE(err.isOk());
    // The file that parsed above is refused when BGRA8 is asked for, so a caller cannot rely on
    // the decoder to swap channels.
    EXPECT_EQ(bimg::imageParse(&allocator, file.data(), static_cast<uint32_t>(file.size()), bimg::TextureFormat::BGRA8),
              nullptr);
}

} // namespace
