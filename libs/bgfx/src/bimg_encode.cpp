// imageWritePng through stb_image_write, streaming into a bx writer. BGRA8 is
// swizzled to RGBA into a temporary copy.
#include <bimg/encode.h>

#include <stb_image_write.h>

#include <vector>

namespace bimg {

namespace {

// Encodes RGBA8 or BGRA8 pixels as PNG and passes the encoded bytes on to a bx writer. The rows
// are first copied into a packed RGBA buffer, which settles pitch, row order and channel order
// before stb_image_write sees them. The encoder then calls back with its output, and the sink
// carries the writer, the error object and the running byte count through that callback.
struct PngSink {
    bx::WriterI* writer;
    bx::Error* err;
    int32_t total;
};

void writeChunk(void* context, void* data, int size)
{
    auto* sink = static_cast<PngSink*>(context);
    // Adds what the writer reports as moved, so a short write lowers the total.
    sink->total += sink->writer->write(data, size, sink->err);
}

} // namespace

int32_t imageWritePng(bx::WriterI* writer, uint32_t width, uint32_t height, uint32_t srcPitch, const void* src,
                      TextureFormat::Enum format, bool yflip, bx::Error* err)
{
    // A pitch above width * 4 is accepted, since padding after each row is skipped when copying.
    if (writer == nullptr || src == nullptr || width == 0 || height == 0 || srcPitch < width * 4 ||
        (format != TextureFormat::RGBA8 && format != TextureFormat::BGRA8)) {
        if (err != nullptr) {
            err->setError(bx::ErrorCode::FileWrite, "imageWritePng: unsupported image");
        }
        return 0;
    }
    // Rows in output order, RGBA, tightly packed.
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (uint32_t row = 0; row < height; ++row) {
        // With yflip and height 3, output rows 0, 1, 2 come from source rows 2, 1, 0.
        const auto* in = static_cast<const uint8_t*>(src) + size_t(yflip ? height - 1 - row : row) * srcPitch;
        uint8_t* out = rgba.data() + size_t(row) * width * 4;
        for (uint32_t x = 0; x < width; ++x, in += 4, out += 4) {
            const bool swap = format == TextureFormat::BGRA8;
            out[0] = swap ? in[2] : in[0];
            out[1] = in[1];
            out[2] = swap ? in[0] : in[2];
            out[3] = in[3];
        }
    }
    PngSink sink{writer, err, 0};
    const int ok = stbi_write_png_to_func(writeChunk, &sink, static_cast<int>(width), static_cast<int>(height), 4,
                                          rgba.data(), static_cast<int>(width * 4));
    if (ok == 0 && err != nullptr) {
        err->setError(bx::ErrorCode::FileWrite, "imageWritePng: encoding failed");
    }
    // A failed encoding gives 0, even if some bytes had already reached the writer.
    return ok != 0 ? sink.total : 0;
}

} // namespace bimg
