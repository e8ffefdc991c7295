# Tests that run the built tovu-ci the way a user does, on the sample image,
# on a variant of it whose stack size is broken, and on files that are not
# device images at all. Defined by a function so that the tests can be added
# from the test tree or, at the end of the top-level directory, from tools/.

function(tovu_add_tool_tests)
  set(src ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(bin ${PROJECT_BINARY_DIR}/tests/tool)
  if(NOT TARGET GTest::gtest)
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)

  # Variants of the sample: one whose SPU stack size is not a number, one
  # whose identification record is a byte short, and a rebuild with more
  # VPU stack, a wider argument and a new comment, for diff.
  set(bad_stack_image ${bin}/images/bad_stack_kernel.elf)
  set(bad_debug_image ${bin}/images/bad_debug_kernel.elf)
  set(rebuilt_image ${bin}/rebuilt/sample_kernel.elf)
  tovu_assemble_sample(${bad_stack_image} --defsym TOVU_SAMPLE_BAD_STACK=1)
  tovu_assemble_sample(${bad_debug_image} --defsym TOVU_SAMPLE_BAD_DEBUG=1)
  tovu_assemble_sample(${rebuilt_image} --defsym TOVU_SAMPLE_REBUILT=1)
  add_custom_target(tovu_tool_test_images
                    DEPENDS ${bad_stack_image} ${bad_debug_image} ${rebuilt_image})

  # A target program of a cross build runs under the emulator, also when a
  # test starts it (the words of the emulator command, space-separated).
  set(emulator "")
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  endif()

  add_executable(tool_test
    ${src}/tool_runner.cpp
    ${src}/readelf_sections.cpp
    ${src}/check_test.cpp
    ${src}/code_list_test.cpp
    ${src}/debug_test.cpp
    ${src}/diff_test.cpp
    ${src}/info_test.cpp
    ${src}/io_test.cpp
    ${src}/query_reading_test.cpp
    ${src}/reading_test.cpp
    ${src}/save_load_test.cpp
    ${src}/sections_test.cpp
    ${src}/line_text_test.cpp
    ${src}/terminal_text_test.cpp
    ${src}/refusal_test.cpp
    ${src}/unheld_fields_test.cpp
    ${src}/usage_test.cpp)
  set_target_properties(tool_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${bin})
  # The tool's own code too, for the tests that call its commands in-process.
  target_link_libraries(tool_test PRIVATE tovu_ci_tool_objects tovu_test_support tovu_json_headers
                                          GTest::gtest GTest::gtest_main tovu_warnings)
  target_compile_definitions(tool_test PRIVATE
    TOVU_CI_TOOL="$<TARGET_FILE:tovu_ci_tool>"
    TOVU_TOOL_EMULATOR="${emulator}"
    TOVU_SAMPLE_IMAGE="${TOVU_SAMPLE_IMAGE}"
    TOVU_BAD_STACK_IMAGE="${bad_stack_image}"
    TOVU_BAD_DEBUG_IMAGE="${bad_debug_image}"
    TOVU_REBUILT_IMAGE="${rebuilt_image}"
    TOVU_SCRATCH_DIR="${bin}/scratch"
    TOVU_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(tool_test tovu_ci_tool tovu_sample_image tovu_tool_test_images)
  gtest_discover_tests(tool_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  set_property(GLOBAL PROPERTY TOVU_TOOL_TESTS_ADDED ON)
endfunction()
