# The engine: every source under lumora/ and nuvik/ forms one static library that
# the tests link directly; the shared library wraps it and exports only the C API.
# Block timing lives in libs/time/src but logs through the framework logger, so
# it is built as part of the engine rather than as a layer library.
file(GLOB_RECURSE LUMORA_CORE_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/lumora/*.cpp"
  "${CMAKE_SOURCE_DIR}/nuvik/*.cpp"
  "${CMAKE_SOURCE_DIR}/libs/time/src/*.cpp")

add_library(lumora_core STATIC ${LUMORA_CORE_SOURCES})
target_include_directories(lumora_core PUBLIC "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/include")
target_compile_definitions(lumora_core PUBLIC LUMORA_ENGINE_BUILD
  LUMORA_VERSION_TEXT="v${PROJECT_VERSION}")
target_link_libraries(lumora_core PUBLIC
  lumora_libs libyuv::libyuv RapidJSON::RapidJSON tsl::ordered_map ZLIB::ZLIB Threads::Threads)

add_library(lumora_engine SHARED "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
target_link_libraries(lumora_engine PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,lumora_core>")
set_target_properties(lumora_engine PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/lumora_engine.map")
target_include_directories(lumora_engine INTERFACE
  "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>" "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
target_link_options(lumora_engine PRIVATE
  "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/lumora_engine.map" "-Wl,--no-undefined")
