# Packs GLSL sources (NAME.vert, NAME.frag; the file name is the program name)
# into OUTPUT_DIR/NAME.bin with our packing tool. Shared *.glsl files beside a
# source may be pulled in with #include "file.glsl"; a source is repacked when
# one of them changes.
function(lumora_pack_shaders target output_dir)
  set(packed_files "")
  foreach(source ${ARGN})
    get_filename_component(name "${source}" NAME_WE)
    get_filename_component(source_dir "${source}" DIRECTORY)
    file(GLOB includes CONFIGURE_DEPENDS "${source_dir}/*.glsl")
    set(packed "${output_dir}/${name}.bin")
    add_custom_command(
      OUTPUT "${packed}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
      COMMAND lumora_shaderpack "${source}" "${packed}"
      DEPENDS lumora_shaderpack "${source}" ${includes}
      COMMENT "Packing shader ${name}"
      VERBATIM)
    list(APPEND packed_files "${packed}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${packed_files})
endfunction()

# The default resource directory: shaders/glsl is the folder the engine loads
# OpenGL shaders from.
set(LUMORA_SHADER_SOURCE_DIR "${LUMORA_RESOURCE_DIR}/shaders/src")
file(GLOB LUMORA_SHADER_SOURCES CONFIGURE_DEPENDS
  "${LUMORA_SHADER_SOURCE_DIR}/*.vert" "${LUMORA_SHADER_SOURCE_DIR}/*.frag")
lumora_pack_shaders(lumora_shaders "${LUMORA_RESOURCE_DIR}/shaders/glsl" ${LUMORA_SHADER_SOURCES})
add_dependencies(lumora_core lumora_shaders)
