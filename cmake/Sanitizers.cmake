# TOVU_SANITIZE applies the named sanitizers to every target, so the tests,
# the tool and the library itself are all instrumented.
if(TOVU_SANITIZE)
  add_compile_options(-fsanitize=${TOVU_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TOVU_SANITIZE})
endif()

# TOVU_SHARED_LIBRARY_DEFS: the options that make every symbol of the shared
# library resolve when it is linked. They catch real undefined symbols and
# stay on in every ordinary build. A sanitizer build may have to go without:
# clang links its sanitizer runtimes into executables only, so an
# instrumented shared library leaves the runtime's symbols to the program
# that loads it (g++ links the shared runtime into the library instead).
# Which is the case is tried, not guessed from the compiler's name: when any
# flag of the build enables a sanitizer (TOVU_SANITIZE, or -fsanitize= in
# the flags a packager or host passes), a small instrumented shared library
# is linked with the options under the build's own flags.
set(TOVU_SHARED_LIBRARY_DEFS -Wl,--no-undefined -Wl,-z,defs)
string(TOUPPER "${CMAKE_BUILD_TYPE}" tovu_config)
set(tovu_sanitized_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${tovu_config}} ${CMAKE_SHARED_LINKER_FLAGS}")
if(TOVU_SANITIZE)
  string(APPEND tovu_sanitized_flags " -fsanitize=${TOVU_SANITIZE}")
endif()
set(TOVU_SANITIZED OFF)
if(tovu_sanitized_flags MATCHES "-fsanitize=")
  set(TOVU_SANITIZED ON)
  include(CheckCXXSourceCompiles)
  include(CMakePushCheckState)
  # One result per set of flags, so a changed configuration tries again.
  string(MD5 tovu_flags_key "${CMAKE_CXX_COMPILER} ${tovu_sanitized_flags}")
  string(SUBSTRING "${tovu_flags_key}" 0 12 tovu_flags_key)
  separate_arguments(tovu_shared_linker_flags UNIX_COMMAND "${CMAKE_SHARED_LINKER_FLAGS}")
  cmake_push_check_state(RESET)
  set(CMAKE_TRY_COMPILE_CONFIGURATION ${CMAKE_BUILD_TYPE})
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_FLAGS "-fPIC")
  set(CMAKE_REQUIRED_LINK_OPTIONS -shared ${tovu_shared_linker_flags} ${TOVU_SHARED_LIBRARY_DEFS})
  if(TOVU_SANITIZE)
    string(APPEND CMAKE_REQUIRED_FLAGS " -fsanitize=${TOVU_SANITIZE}")
    list(APPEND CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=${TOVU_SANITIZE})
  endif()
  # A load and a signed addition: instrumented by every sanitizer in use.
  check_cxx_source_compiles("int tovu_probe(const int* p, int n) { return p[n] + n; }"
                            TOVU_SANITIZED_DEFS_LINK_${tovu_flags_key})
  cmake_pop_check_state()
  if(NOT TOVU_SANITIZED_DEFS_LINK_${tovu_flags_key})
    message(STATUS "Shared library linked without -z defs: with these sanitizer flags the "
                   "compiler leaves the runtime to the program that loads it")
    set(TOVU_SHARED_LIBRARY_DEFS "")
  endif()
endif()
