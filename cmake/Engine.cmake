# The engine: one static library per subsystem folder, each linking only the
# libraries below it, so that a call against the order of the subsystems fails
# to link. From the bottom:
#   lumora_base         nuvik/base        logger, resources, ciphers, loaders, images, JSON
#   lumora_time         libs/time         block timing (logs through the framework logger)
#   lumora_fusion       nuvik/fusion_engine  the render-graph engine over bgfx
#   lumora_detector     nuvik/detector    host faces, face shapes, landmark sets
#   lumora_face_history nuvik/src (FaceAnalyzingManager, FaceDetectorFeature):
#                       the face list that the recognizer builds and the face
#                       filters read; beside the recognizer, below the filters
#   lumora_beauty       nuvik/beauty      the effect passes and graphs
#   lumora_framework    nuvik/src         framework core, filter manager, chain, recognizer
#   lumora_sdk          lumora/sdk        the C interface and the engine behind a handle
# lumora_core stands for all of them (the tests, tools and fuzz targets link
# it); the shared library wraps them whole and exports only the C interface.
# Which folder may include which is checked by scripts/check-includes, whose
# table gives the reason for each allowed direction; the links below follow it.
function(lumora_engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/include")
  target_compile_definitions(${name} PUBLIC LUMORA_ENGINE_BUILD)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

function(lumora_sources out)
  set(files)
  foreach(pattern ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${pattern}")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The face history files of nuvik/src, built apart from the framework core.
set(LUMORA_FACE_HISTORY_SOURCES
  "${CMAKE_SOURCE_DIR}/nuvik/src/FaceAnalyzingManager.cpp"
  "${CMAKE_SOURCE_DIR}/nuvik/src/FaceAnalyzingManagerActions.cpp"
  "${CMAKE_SOURCE_DIR}/nuvik/src/FaceDetectorFeature.cpp"
  "${CMAKE_SOURCE_DIR}/nuvik/src/RandomSeed.cpp")

lumora_sources(base_sources "nuvik/base/*.cpp")
lumora_engine_library(lumora_base SOURCES ${base_sources}
  LINKS lumora_bgfx lumora_json libyuv::libyuv RapidJSON::RapidJSON ZLIB::ZLIB Threads::Threads)

lumora_sources(time_sources "libs/time/src/*.cpp")
lumora_engine_library(lumora_time SOURCES ${time_sources} LINKS lumora_base)

lumora_sources(fusion_sources "nuvik/fusion_engine/*.cpp")
lumora_engine_library(lumora_fusion SOURCES ${fusion_sources}
  LINKS lumora_base lumora_time lumora_bgfx tsl::ordered_map)

lumora_sources(detector_sources "nuvik/detector/*.cpp")
lumora_engine_library(lumora_detector SOURCES ${detector_sources}
  LINKS lumora_base lumora_time libyuv::libyuv Threads::Threads)

lumora_engine_library(lumora_face_history SOURCES ${LUMORA_FACE_HISTORY_SOURCES}
  LINKS lumora_detector lumora_time)

lumora_sources(beauty_sources "nuvik/beauty/*.cpp")
lumora_engine_library(lumora_beauty SOURCES ${beauty_sources}
  LINKS lumora_fusion lumora_face_history lumora_detector lumora_base lumora_time lumora_bgfx RapidJSON::RapidJSON)

lumora_sources(framework_sources "nuvik/src/*.cpp")
list(REMOVE_ITEM framework_sources ${LUMORA_FACE_HISTORY_SOURCES})
lumora_engine_library(lumora_framework SOURCES ${framework_sources}
  LINKS lumora_beauty lumora_face_history lumora_fusion lumora_detector lumora_base lumora_time lumora_bgfx)

lumora_sources(sdk_sources "lumora/sdk/*.cpp")
lumora_engine_library(lumora_sdk SOURCES ${sdk_sources}
  LINKS lumora_framework lumora_detector lumora_base lumora_bgfx libyuv::libyuv Threads::Threads)
target_compile_definitions(lumora_sdk PRIVATE LUMORA_VERSION_TEXT="v${PROJECT_VERSION}")

set(LUMORA_ENGINE_LIBRARIES lumora_sdk lumora_framework lumora_beauty lumora_face_history lumora_detector
  lumora_fusion lumora_time lumora_base)
add_library(lumora_core INTERFACE)
target_link_libraries(lumora_core INTERFACE lumora_sdk)

add_library(lumora_engine SHARED "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
list(JOIN LUMORA_ENGINE_LIBRARIES "," lumora_engine_list)
target_link_libraries(lumora_engine PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lumora_engine_list}>")
# Every engine library enters whole, also where another one names it again.
set_target_properties(lumora_engine PROPERTIES
  LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${lumora_engine_list}"
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/lumora_engine.map")
target_include_directories(lumora_engine INTERFACE
  "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>" "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
target_link_options(lumora_engine PRIVATE
  "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/lumora_engine.map" "-Wl,--no-undefined")
