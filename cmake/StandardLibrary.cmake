# TOVU_CXX_LIBRARY: the C++ standard library the compiler builds against
# with the build's flags, "libc++" (clang with -stdlib=libc++, as Android
# builds) or else "libstdc++" (g++, and clang by default on Linux), found
# by compiling, not guessed from the compiler's name.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

# One result per compiler and flags, so a changed configuration tries again.
string(MD5 tovu_stdlib_key "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_FLAGS}")
string(SUBSTRING "${tovu_stdlib_key}" 0 12 tovu_stdlib_key)
cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <cstddef>
#ifndef _LIBCPP_VERSION
#error not libc++
#endif
int main() { return 0; }]] TOVU_CXX_LIBRARY_IS_LIBCXX_${tovu_stdlib_key})
cmake_pop_check_state()

if(TOVU_CXX_LIBRARY_IS_LIBCXX_${tovu_stdlib_key})
  set(TOVU_CXX_LIBRARY libc++)
else()
  set(TOVU_CXX_LIBRARY libstdc++)
endif()
message(STATUS "C++ standard library: ${TOVU_CXX_LIBRARY}")
