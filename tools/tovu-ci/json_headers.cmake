# nlohmann-json, header-only, for the tool's JSON output and the tests that
# read it back. As with Abseil, a cross build takes the host's headers, which
# do not depend on the architecture, through a directory holding only a link
# to nlohmann/: the host's whole include directory on a cross compiler's path
# would let host C library headers shadow the target's.
if(TARGET tovu_json_headers)
  return()
endif()
find_path(TOVU_JSON_INCLUDE_DIR nlohmann/json.hpp
  HINTS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT TOVU_JSON_INCLUDE_DIR)
  message(FATAL_ERROR "tovu-ci needs nlohmann/json.hpp (Debian package nlohmann-json3-dev): "
                      "run scripts/install-deps.sh build")
endif()
add_library(tovu_json_headers INTERFACE)
list(FIND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "${TOVU_JSON_INCLUDE_DIR}" tovu_json_implicit)
if(tovu_json_implicit EQUAL -1)
  set(tovu_json_only ${CMAKE_BINARY_DIR}/nlohmann-json/include)
  file(MAKE_DIRECTORY ${tovu_json_only})
  file(CREATE_LINK ${TOVU_JSON_INCLUDE_DIR}/nlohmann ${tovu_json_only}/nlohmann SYMBOLIC)
  target_include_directories(tovu_json_headers SYSTEM INTERFACE ${tovu_json_only})
else()
  target_include_directories(tovu_json_headers SYSTEM INTERFACE ${TOVU_JSON_INCLUDE_DIR})
endif()
