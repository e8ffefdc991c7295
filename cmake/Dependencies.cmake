# tovu_header_only_library(TARGET name VARIABLE var HEADER path [MISSING text]):
# an interface target for the headers of a header-only library, found as
# HEADER below the directory the cache variable VARIABLE names (looked for
# under /usr/include); the headers' folder is the first part of HEADER. The
# headers do not depend on the target's architecture, so a cross build takes
# the host's as well. Where they sit in a directory the compiler searches
# anyway (the host build), that directory is the target's, which the
# compiler line leaves out. Otherwise a directory holding only a link to the
# folder is: putting the host's whole include directory on a cross
# compiler's path would let host C library headers shadow the target's.
# MISSING is the error when the header is not found.
function(tovu_header_only_library)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;VARIABLE;HEADER;MISSING" "")
  find_path(${arg_VARIABLE} ${arg_HEADER} HINTS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${arg_VARIABLE})
    if(NOT arg_MISSING)
      set(arg_MISSING "${arg_HEADER} not found: set ${arg_VARIABLE} to the directory above it")
    endif()
    message(FATAL_ERROR "${arg_MISSING}")
  endif()
  set(dir ${${arg_VARIABLE}})
  string(REGEX REPLACE "/.*" "" folder "${arg_HEADER}")
  add_library(${arg_TARGET} INTERFACE)
  list(FIND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES "${dir}" implicit)
  if(implicit EQUAL -1)
    set(only ${CMAKE_BINARY_DIR}/${arg_TARGET}/include)
    file(MAKE_DIRECTORY ${only})
    file(CREATE_LINK ${dir}/${folder} ${only}/${folder} SYMBOLIC)
    target_include_directories(${arg_TARGET} SYSTEM INTERFACE ${only})
  else()
    target_include_directories(${arg_TARGET} SYSTEM INTERFACE ${dir})
  endif()
endfunction()

# Abseil is used for absl::Span alone, which is header-only: take its
# headers, link none of its libraries, so the shared library needs nothing
# beyond the C and C++ runtimes.
tovu_header_only_library(TARGET tovu_absl_headers VARIABLE TOVU_ABSL_INCLUDE_DIR
                         HEADER absl/types/span.h)
