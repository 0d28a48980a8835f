# Packs GLSL sources (NAME.vert, NAME.frag; the file name is the program name)
# into OUTPUT_DIR/NAME.bin with our packing tool. The tool writes a dependency
# file of every file it included, so editing a shared file (vs_simple.vert,
# lut_lookup.glsl, ...) repacks every shader that includes it.
function(lumora_pack_shaders target output_dir)
  set(packed_files "")
  # The dependency files stay out of the resource directory.
  set(depfile_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}.deps")
  foreach(source ${ARGN})
    get_filename_component(name "${source}" NAME_WE)
    set(packed "${output_dir}/${name}.bin")
    set(depfile "${depfile_dir}/${name}.d")
    add_custom_command(
      OUTPUT "${packed}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}" "${depfile_dir}"
      COMMAND lumora_shaderpack "${source}" "${packed}" "${depfile}"
      DEPENDS lumora_shaderpack "${source}"
      DEPFILE "${depfile}"
      COMMENT "Packing shader ${name}"
      VERBATIM)
    list(APPEND packed_files "${packed}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${packed_files})
endfunction()

# Packs source once more as OUTPUT_DIR/NAME.bin with the given -DNAME=VALUE
# options (one variant of one source), as part of target.
function(lumora_pack_shader_variant target output_dir source name)
  set(packed "${output_dir}/${name}.bin")
  set(depfile_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}.deps")
  set(depfile "${depfile_dir}/${name}.d")
  add_custom_command(
    OUTPUT "${packed}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}" "${depfile_dir}"
    COMMAND lumora_shaderpack ${ARGN} "${source}" "${packed}" "${depfile}"
    DEPENDS lumora_shaderpack "${source}"
    DEPFILE "${depfile}"
    COMMENT "Packing shader variant ${name}"
    VERBATIM)
  add_custom_target(${target}_${name} DEPENDS "${packed}")
  add_dependencies(${target} ${target}_${name})
endfunction()

# The shaders of the default resource directory, packed into the folder the
# engine loads OpenGL shaders from: shaders/glsl.
set(LUMORA_SHADER_SOURCE_DIR "${CMAKE_SOURCE_DIR}/resources/shaders/src")
file(GLOB LUMORA_SHADER_SOURCES CONFIGURE_DEPENDS
  "${LUMORA_SHADER_SOURCE_DIR}/*.vert" "${LUMORA_SHADER_SOURCE_DIR}/*.frag")
lumora_pack_shaders(lumora_shaders "${LUMORA_RESOURCE_DIR}/shaders/glsl" ${LUMORA_SHADER_SOURCES})

# The smoothing suite's fragment stage once per combination of active
# strengths (smoothing, tone, sharpening): "fs_simple_smooth_suite_" and one
# digit per strength, 1 for active, and "_lut" where the chain's colour table
# follows in the same pass; where skin is judged (smoothing or tone), once
# more per number of face lanes judged: "_f1", "_f2", "_f4", and "_f0" for
# the broad rule of a frame without faces. The renderer picks the one of its
# values.
foreach(smooth 0 1)
  foreach(tone 0 1)
    foreach(sharpen 0 1)
      foreach(table 0 1)
        set(name "fs_simple_smooth_suite_${smooth}${tone}${sharpen}")
        if(table)
          string(APPEND name "_lut")
        endif()
        set(options -DSUITE_VARIANT=1 -DSUITE_SMOOTH=${smooth} -DSUITE_TONE=${tone} -DSUITE_SHARPEN=${sharpen}
                    -DSUITE_TABLE=${table})
        if(NOT smooth AND NOT tone)
          lumora_pack_shader_variant(lumora_shaders "${LUMORA_RESOURCE_DIR}/shaders/glsl"
            "${LUMORA_SHADER_SOURCE_DIR}/fs_simple_smooth_suite.frag" "${name}" ${options})
          continue()
        endif()
        foreach(lanes 0 1 2 4)
          if(lanes EQUAL 0)
            set(skin -DSKIN_BROAD=1)
          else()
            set(skin -DSKIN_LANES=${lanes})
          endif()
          lumora_pack_shader_variant(lumora_shaders "${LUMORA_RESOURCE_DIR}/shaders/glsl"
            "${LUMORA_SHADER_SOURCE_DIR}/fs_simple_smooth_suite.frag" "${name}_f${lanes}" ${options} ${skin})
        endforeach()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# Deep smoothing's fragment stage without the eye values, for the triangles
# beyond the eyes (see DeepSmoothRenderer).
lumora_pack_shader_variant(lumora_shaders "${LUMORA_RESOURCE_DIR}/shaders/glsl"
  "${LUMORA_SHADER_SOURCE_DIR}/fs_beauty_deep_smooth_v5.frag" "fs_beauty_deep_smooth_v5_skin" -DDEEP_SKIN_ONLY=1)

# The wrinkle pass's fragment stage reading the frame from its target, for
# drivers that let it (see FrameBufferFetchRenderer).
lumora_pack_shader_variant(lumora_shaders "${LUMORA_RESOURCE_DIR}/shaders/glsl"
  "${LUMORA_SHADER_SOURCE_DIR}/fs_beauty_wrinkle.frag" "fs_beauty_wrinkle_fetch" -DPIXEL_FETCH=1)
