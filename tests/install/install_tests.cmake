# The installed tree works for a host: the library, the header, the CMake
# package and the pkg-config file, consumed from a temporary prefix.
# Defined by a function so that the test can be added from the test tree or,
# at the end of the top-level directory, from tools/.

function(tovu_add_install_tests)
  find_program(TOVU_PKG_CONFIG pkg-config REQUIRED)
  # A cross build hands the consumer its toolchain, and runs target programs
  # under the emulator.
  set(emulator "")
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  endif()
  add_test(NAME install.consume_installed_tree
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/install_and_consume.sh
            ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/tests/install/work
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/consumer ${TOVU_SAMPLE_IMAGE}
            ${CMAKE_C_COMPILER} "${TOVU_SANITIZE}" "${CMAKE_TOOLCHAIN_FILE}" "${emulator}")
  set_tests_properties(install.consume_installed_tree PROPERTIES
    PASS_REGULAR_EXPRESSION "install and consume: ok")
  set_property(GLOBAL PROPERTY TOVU_INSTALL_TESTS_ADDED ON)
endfunction()
