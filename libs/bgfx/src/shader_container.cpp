// Parsing and writing of the shader container (layout in shader_container.h).
#include "shader_container.h"

#include <cstring>

namespace bgfx {

namespace {

constexpr char kVertexMagic[4] = {'L', 'V', 'S', '1'};
constexpr char kFragmentMagic[4] = {'L', 'F', 'S', '1'};

// Builds the value byte by byte, so host byte order and alignment do not matter. Each byte is
// widened before its shift, since a top byte of 0x80 or more would overflow a signed int.
uint32_t readLe32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void appendLe32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

} // namespace

// On false, out may already hold a stage, because that is set before the version and length are
// checked.
bool parseShaderContainer(const void* data, uint32_t size, ShaderSource& out)
{
    if (data == nullptr || size < kShaderHeaderSize) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (std::memcmp(bytes, kVertexMagic, 4) == 0) {
        out.stage = ShaderStage::Vertex;
    } else if (std::memcmp(bytes, kFragmentMagic, 4) == 0) {
        out.stage = ShaderStage::Fragment;
    } else {
        return false;
    }
    // The size check above keeps the subtraction from wrapping: with size 20, a length of 8 passes
    // and 9 fails.
    const uint32_t length = readLe32(bytes + 8);
    if (readLe32(bytes + 4) != kShaderFormatVersion || length > size - kShaderHeaderSize) {
        return false;
    }
    // Points into data, which must outlive out.
    out.text = reinterpret_cast<const char*>(bytes + kShaderHeaderSize);
    out.length = length;
    return true;
}

std::string writeShaderContainer(ShaderStage stage, const std::string& text)
{
    // The magic arrays have no terminating NUL, so the length 4 must be given.
    std::string out(stage == ShaderStage::Vertex ? kVertexMagic : kFragmentMagic, 4);
    appendLe32(out, kShaderFormatVersion);
    appendLe32(out, static_cast<uint32_t>(text.size()));
    out += text;
    return out;
}

} // namespace bgfx
