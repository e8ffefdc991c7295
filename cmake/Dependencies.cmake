# Abseil is used for absl::Span alone, which is header-only: take its
# headers, link none of its libraries, so the shared library needs nothing
# beyond the C and C++ runtimes. The headers do not depend on the target's
# architecture, so a cross build takes the host's as well.
find_path(TOVU_ABSL_INCLUDE_DIR absl/types/span.h REQUIRED
  HINTS /usr/include NO_CMAKE_FIND_ROOT_PATH)
add_library(tovu_absl_headers INTERFACE)

# Where the headers sit in a directory the compiler searches anyway (the
# host build), nothing is added. Otherwise a directory holding only a link
# to absl/ is added: putting the host's whole include directory on a cross
# compiler's path would let host C library headers shadow the target's.
list(FIND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "${TOVU_ABSL_INCLUDE_DIR}" tovu_absl_implicit)
if(tovu_absl_implicit EQUAL -1)
  set(tovu_absl_only ${CMAKE_BINARY_DIR}/abseil/include)
  file(MAKE_DIRECTORY ${tovu_absl_only})
  file(CREATE_LINK ${TOVU_ABSL_INCLUDE_DIR}/absl ${tovu_absl_only}/absl SYMBOLIC)
  target_include_directories(tovu_absl_headers SYSTEM INTERFACE ${tovu_absl_only})
else()
  target_include_directories(tovu_absl_headers SYSTEM INTERFACE ${TOVU_ABSL_INCLUDE_DIR})
endif()
