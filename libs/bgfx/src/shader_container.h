// Shader container: what createShader accepts and the packing tool writes.
//
//   offset  size  content
//   0       4     stage magic: "LVS1" vertex, "LFS1" fragment ('1' = format 1)
//   4       4     format version, little-endian u32 (kShaderFormatVersion)
//   8       4     text length in bytes, little-endian u32
//   12      n     GLSL text, not terminated
//
// Bytes after the text (a loader's terminating NUL) are ignored. The text may
// start with its own "#version" line; otherwise the layer supplies
// "#version 330 core". Vertex inputs are named a_position, a_normal, a_color0,
// a_texcoord0 and so on after bgfx::Attrib; uniforms and samplers are matched
// by their GLSL names.
#pragma once

#include "renderer.h"

#include <cstdint>
#include <string>

namespace bgfx {

constexpr uint32_t kShaderFormatVersion = 1;
constexpr uint32_t kShaderHeaderSize = 12;

struct ShaderSource {
    ShaderStage stage;
    const char* text; // points into the container
    uint32_t length;
};

// False for anything that is not a complete container of a known version.
bool parseShaderContainer(const void* data, uint32_t size, ShaderSource& out);
std::string writeShaderContainer(ShaderStage stage, const std::string& text);

} // namespace bgfx
