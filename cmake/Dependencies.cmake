# Abseil is used for absl::Span alone, which is header-only: take its
# headers, link none of its libraries, so the shared library needs nothing
# beyond the C and C++ runtimes.
find_path(TOVU_ABSL_INCLUDE_DIR absl/types/span.h REQUIRED
  HINTS /usr/include NO_CMAKE_FIND_ROOT_PATH)
add_library(tovu_absl_headers INTERFACE)
target_include_directories(tovu_absl_headers SYSTEM INTERFACE ${TOVU_ABSL_INCLUDE_DIR})
