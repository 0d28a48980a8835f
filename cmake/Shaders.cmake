# Packs every GLSL source in resources/shaders/src (NAME.vert, NAME.frag; the
# file name is the program name) into resources/shaders/glsl/NAME.bin, the
# folder the engine loads OpenGL shaders from. Shared *.glsl files may be
# pulled in with #include "file.glsl"; every source is repacked when one changes.
set(LUMORA_SHADER_SOURCE_DIR "${LUMORA_RESOURCE_DIR}/shaders/src")
set(LUMORA_SHADER_OUTPUT_DIR "${LUMORA_RESOURCE_DIR}/shaders/glsl")

file(GLOB LUMORA_SHADER_SOURCES CONFIGURE_DEPENDS
  "${LUMORA_SHADER_SOURCE_DIR}/*.vert" "${LUMORA_SHADER_SOURCE_DIR}/*.frag")
file(GLOB LUMORA_SHADER_INCLUDES CONFIGURE_DEPENDS "${LUMORA_SHADER_SOURCE_DIR}/*.glsl")

set(LUMORA_PACKED_SHADERS "")
foreach(source ${LUMORA_SHADER_SOURCES})
  get_filename_component(name "${source}" NAME_WE)
  set(packed "${LUMORA_SHADER_OUTPUT_DIR}/${name}.bin")
  add_custom_command(
    OUTPUT "${packed}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${LUMORA_SHADER_OUTPUT_DIR}"
    COMMAND lumora_shaderpack "${source}" "${packed}"
    DEPENDS lumora_shaderpack "${source}" ${LUMORA_SHADER_INCLUDES}
    COMMENT "Packing shader ${name}"
    VERBATIM)
  list(APPEND LUMORA_PACKED_SHADERS "${packed}")
endforeach()

add_custom_target(lumora_shaders ALL DEPENDS ${LUMORA_PACKED_SHADERS})
add_dependencies(lumora_core lumora_shaders)
