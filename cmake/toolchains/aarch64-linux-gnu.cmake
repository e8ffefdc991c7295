# Builds for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu) and runs the target's programs, the tests among
# them, under qemu-aarch64 (qemu-user).
#   cmake -S . -B build-aarch64 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
# scripts/stages/32-cross-libcxx.sh uses it with clang and libc++.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TOVU_TARGET_TRIPLE aarch64-linux-gnu)
# Debian installs the target's C library, C++ runtime and loader under
# /usr/<triple>; the cross compiler searches it on its own.
set(TOVU_TARGET_PREFIX /usr/${TOVU_TARGET_TRIPLE})

# Debian's cross compiler, unless the configure line names others, e.g.
# -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++: clang is told the
# target and finds the same C library, loader and binutils.
if(NOT CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER ${TOVU_TARGET_TRIPLE}-gcc)
endif()
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER ${TOVU_TARGET_TRIPLE}-g++)
endif()
set(CMAKE_C_COMPILER_TARGET ${TOVU_TARGET_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${TOVU_TARGET_TRIPLE})

# Libraries, headers and packages come from the target's prefix only, so a
# host library never ends up linked into a target program; programs run
# during the build are the host's own.
set(CMAKE_FIND_ROOT_PATH ${TOVU_TARGET_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest and gtest_discover_tests start every target program through the
# emulator; -L gives it the target's loader and shared libraries.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR} -L ${TOVU_TARGET_PREFIX})
endif()
