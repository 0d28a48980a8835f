# The default resource directory, assembled in the build tree in its installed
# layout (share/lumora/resources): every committed file under resources/ except
# the shader sources, plus the packed shaders. New files are picked up by the
# glob; the source tree is never written. Whatever reads resources (the sample
# host, tests, benchmarks) depends on lumora_resources; the engine does not.
set(LUMORA_RESOURCE_SOURCE_DIR "${CMAKE_SOURCE_DIR}/resources")
file(GLOB_RECURSE LUMORA_RESOURCE_FILES CONFIGURE_DEPENDS RELATIVE "${LUMORA_RESOURCE_SOURCE_DIR}"
  "${LUMORA_RESOURCE_SOURCE_DIR}/*")
list(FILTER LUMORA_RESOURCE_FILES EXCLUDE REGEX "^shaders/(src|glsl)/")

set(LUMORA_RESOURCE_COPIES "")
foreach(file ${LUMORA_RESOURCE_FILES})
  set(copy "${LUMORA_RESOURCE_DIR}/${file}")
  add_custom_command(
    OUTPUT "${copy}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${LUMORA_RESOURCE_SOURCE_DIR}/${file}" "${copy}"
    DEPENDS "${LUMORA_RESOURCE_SOURCE_DIR}/${file}"
    VERBATIM)
  list(APPEND LUMORA_RESOURCE_COPIES "${copy}")
endforeach()
add_custom_target(lumora_resources ALL DEPENDS ${LUMORA_RESOURCE_COPIES})
add_dependencies(lumora_resources lumora_shaders)
