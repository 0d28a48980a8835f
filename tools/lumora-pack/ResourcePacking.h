// Packing of resources into the engine's containers with the keys the engine
// was built with: ".rzq" (optionally deflated first) for shaders and
// documents, "ENCR" for textures. The containers obscure and protect nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace lumora_pack {

using Bytes = std::vector<uint8_t>;

// A zlib stream of data with the default header 0x78 0x9C (the one the
// ".rzq" reader inflates); empty when zlib fails.
Bytes deflateZlib(const Bytes& data);
// The ".rzq" container of data, deflated first when deflate is set; empty for
// empty data.
Bytes packRzq(const Bytes& data, bool deflate);
// The "ENCR" container of data; empty for data under 8 bytes.
Bytes packEncr(const Bytes& data);

}  // namespace lumora_pack
