// VertexLayout: attributes packed in the order added; the hash lets the GL back
// end tell layouts apart cheaply.
#include <bgfx/bgfx.h>

#include <cstring>

namespace bgfx {

namespace {

// Bytes per component, per AttribType; Uint10 packs 3 or 4 components in 4 bytes.
constexpr uint8_t kComponentBytes[] = {1, 4, 2, 2, 4};
// The table is indexed by the enum value, so a new attribute type needs its own entry here.
static_assert(sizeof(kComponentBytes) == AttribType::Count, "one size per attribute type");

uint16_t attributeBytes(uint8_t num, AttribType::Enum type)
{
    return type == AttribType::Uint10 ? 4 : static_cast<uint16_t>(num * kComponentBytes[type]);
}

} // namespace

VertexLayout::VertexLayout()
{
    begin();
}

VertexLayout& VertexLayout::begin(RendererType::Enum renderer)
{
    m_hash = 0;
    m_stride = 0;
    std::memset(m_offset, 0, sizeof(m_offset));
    // Sets every entry to 0xffff, which decode reads as "absent". The packed form uses only the
    // low 8 bits, so a real attribute can never equal it.
    std::memset(m_attributes, 0xff, sizeof(m_attributes));
    return *this;
}

VertexLayout& VertexLayout::add(Attrib::Enum attrib, uint8_t num, AttribType::Enum type, bool normalized, bool asInt)
{
    const uint8_t count = num < 1 ? 1 : (num > 4 ? 4 : num);
    // Bits 0-1 hold count - 1, bits 3-5 the type, bit 6 normalized, bit 7 asInt. Four components
    // of type value 4, normalized, give 3 + 32 + 64 = 0x63.
    m_attributes[attrib] = static_cast<uint16_t>((count - 1) | (type << 3) | (normalized ? 0x40 : 0) |
                                                 (asInt ? 0x80 : 0));
    // The offset is taken before the stride grows, so each attribute starts where the previous one
    // or a skipped gap ended: after 12 bytes and skip(4), the next starts at 16.
    m_offset[attrib] = m_stride;
    m_stride = static_cast<uint16_t>(m_stride + attributeBytes(count, type));
    return *this;
}

VertexLayout& VertexLayout::skip(uint8_t num)
{
    m_stride = static_cast<uint16_t>(m_stride + num);
    return *this;
}

// Call this last: a later add or skip changes the layout but leaves m_hash as it was. Absent
// attributes are hashed too, with the fixed values begin gave them, so equal layouts hash equally.
void VertexLayout::end()
{
    // FNV-1a over the attribute descriptions, offsets and stride.
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 16777619u;
        }
    };
    mix(m_attributes, sizeof(m_attributes));
    mix(m_offset, sizeof(m_offset));
    mix(&m_stride, sizeof(m_stride));
    m_hash = hash;
}

// Reverses the packing done in add. For an absent attribute the output arguments are left
// untouched.
bool VertexLayout::decode(Attrib::Enum attrib, uint8_t& num, AttribType::Enum& type, bool& normalized,
                          bool& asInt) const
{
    const uint16_t packed = m_attributes[attrib];
    if (packed == UINT16_MAX) {
        return false;
    }
    num = static_cast<uint8_t>((packed & 3) + 1);
    type = static_cast<AttribType::Enum>((packed >> 3) & 7);
    normalized = (packed & 0x40) != 0;
    asInt = (packed & 0x80) != 0;
    return true;
}

// The layer comes before the mip level, and both are uint16_t, so swapped arguments compile
// silently.
void Attachment::init(TextureHandle texture, Access::Enum accessKind, uint16_t layerIndex, uint16_t mipLevel,
                      uint8_t resolveMode)
{
    access = accessKind;
    handle = texture;
    mip = mipLevel;
    layer = layerIndex;
    resolve = resolveMode;
}

} // namespace bgfx
