# Install rules: the shared library, the public header, the command-line
# tool, a CMake package configuration with the imported target
# tovu_ci::tovu_ci, and a pkg-config file. Both configurations locate the
# installed tree relative to themselves, so an installed tree can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TOVU_PACKAGE_NAME tovu_ci)
set(TOVU_CMAKE_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${TOVU_PACKAGE_NAME})
set(TOVU_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# A host compiles against the header alone; in the build tree it comes from
# the source tree, in an installed tree from its include directory.
target_include_directories(tovu_ci INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(tovu_ci PROPERTIES EXPORT_NAME tovu_ci)

install(TARGETS tovu_ci EXPORT tovu_ci_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/tovu_ci_compiler.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT tovu_ci_targets
  NAMESPACE tovu_ci::
  FILE ${TOVU_PACKAGE_NAME}-targets.cmake
  DESTINATION ${TOVU_CMAKE_CONFIG_DIR})
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/packaging/tovu_ci-config.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/${TOVU_PACKAGE_NAME}-config.cmake
  INSTALL_DESTINATION ${TOVU_CMAKE_CONFIG_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/packaging/${TOVU_PACKAGE_NAME}-config-version.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/packaging/${TOVU_PACKAGE_NAME}-config.cmake
  ${PROJECT_BINARY_DIR}/packaging/${TOVU_PACKAGE_NAME}-config-version.cmake
  DESTINATION ${TOVU_CMAKE_CONFIG_DIR})

# pkg-config finds the prefix from the file's own place (pcfiledir).
file(RELATIVE_PATH TOVU_PC_TO_PREFIX
  /prefix/${TOVU_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" TOVU_PC_TO_PREFIX "${TOVU_PC_TO_PREFIX}")
get_target_property(TOVU_LIBRARY_OUTPUT_NAME tovu_ci OUTPUT_NAME)
configure_file(${PROJECT_SOURCE_DIR}/cmake/packaging/tovu_ci.pc.in
  ${PROJECT_BINARY_DIR}/packaging/${TOVU_PACKAGE_NAME}.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${TOVU_PACKAGE_NAME}.pc
  DESTINATION ${TOVU_PKGCONFIG_DIR})

# tovu_install_tool(TARGET): a command-line program of the project. It carries
# the library's code itself, so it needs no search path to the shared library.
function(tovu_install_tool target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
