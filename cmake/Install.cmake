# What `cmake --install` puts under the prefix: the engine library (versioned,
# with its SONAME and development links), the public header, a pkg-config file,
# a CMake package with the imported target lumora::engine, the default resource
# directory and the sample host. Nothing else: no test, benchmark or internal
# static library.
include(CMakePackageConfigHelpers)

set(LUMORA_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/lumora")

set_target_properties(lumora_engine PROPERTIES
  EXPORT_NAME engine
  PUBLIC_HEADER "${CMAKE_SOURCE_DIR}/include/lumora_engine.h")

install(TARGETS lumora_engine EXPORT lumoraTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  PUBLIC_HEADER DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(EXPORT lumoraTargets NAMESPACE lumora:: FILE lumoraTargets.cmake
  DESTINATION "${LUMORA_CMAKE_PACKAGE_DIR}")
set(LUMORA_INSTALLED_RESOURCE_DIR "${CMAKE_INSTALL_DATADIR}/lumora/resources")
configure_package_config_file("${CMAKE_SOURCE_DIR}/cmake/lumoraConfig.cmake.in"
  "${CMAKE_BINARY_DIR}/lumoraConfig.cmake" INSTALL_DESTINATION "${LUMORA_CMAKE_PACKAGE_DIR}"
  PATH_VARS LUMORA_INSTALLED_RESOURCE_DIR)
write_basic_package_version_file("${CMAKE_BINARY_DIR}/lumoraConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/lumoraConfig.cmake" "${CMAKE_BINARY_DIR}/lumoraConfigVersion.cmake"
  DESTINATION "${LUMORA_CMAKE_PACKAGE_DIR}")

# The pkg-config file finds the prefix from its own place, so an installation
# into any --prefix (or a moved one) describes itself correctly.
file(RELATIVE_PATH LUMORA_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" LUMORA_PC_TO_PREFIX "${LUMORA_PC_TO_PREFIX}")
configure_file("${CMAKE_SOURCE_DIR}/cmake/lumora.pc.in" "${CMAKE_BINARY_DIR}/lumora.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/lumora.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

install(DIRECTORY "${LUMORA_RESOURCE_DIR}/" DESTINATION "${LUMORA_INSTALLED_RESOURCE_DIR}")

# The sample host finds the library through a run path relative to itself.
file(RELATIVE_PATH LUMORA_BIN_TO_LIB "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
set_target_properties(lumora-host PROPERTIES INSTALL_RPATH "$ORIGIN/${LUMORA_BIN_TO_LIB}")
install(TARGETS lumora-host RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
