#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, then builds and runs a small
# host program against that prefix alone: once through the CMake package,
# once through pkg-config. Also runs the installed tovu-ci, which carries the
# library's code and must run without it.
#   install_and_consume.sh BUILD_DIR WORK_DIR CONSUMER_SRC SAMPLE_IMAGE C_COMPILER
#                          [SANITIZERS] [TOOLCHAIN_FILE] [EMULATOR]
# A cross build gives its toolchain file, and the emulator that runs target
# programs; both are empty on the host. SAMPLE_IMAGE is empty for a build
# without the sample: the installed tool then only shows its version.
set -euo pipefail
build=$1 work=$2 consumer=$3 sample=$4 cc=$5
sanitize=${6:-} toolchain=${7:-} emulator=${8:-}

# Runs a target program (under the emulator in a cross build).
run() {
  # shellcheck disable=SC2086
  $emulator "$@"
}

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

for file in lib/libtovu_cic_ci_compiler_31.zab.so include/tovu_ci_compiler.h bin/tovu-ci \
            lib/cmake/tovu_ci/tovu_ci-config.cmake lib/cmake/tovu_ci/tovu_ci-config-version.cmake \
            lib/cmake/tovu_ci/tovu_ci-targets.cmake lib/pkgconfig/tovu_ci.pc; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done

# An instrumented library needs an instrumented host. clang links its
# sanitizer runtimes into programs only, and into a C program without their
# C++ parts, which a C++ library's instrumentation uses.
flags="" link_flags=""
if [ -n "$sanitize" ]; then
  flags="-fsanitize=$sanitize"
  if "$cc" --version | grep -q clang; then
    link_flags="-fsanitize-link-c++-runtime -lstdc++"
  fi
fi
unset LD_LIBRARY_PATH

# Through the CMake package, found from the prefix. A cross toolchain
# confines package searches to the target's root, so there the package's
# directory is named instead.
cross_options=()
if [ -n "$toolchain" ]; then
  cross_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -Dtovu_ci_DIR="$prefix/lib/cmake/tovu_ci")
fi
cmake -S "$consumer" -B "$work/cmake-build" -G Ninja -DCMAKE_C_COMPILER="$cc" \
  "${cross_options[@]}" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$link_flags" \
  -DCMAKE_PREFIX_PATH="$prefix" \
  >"$work/cmake-configure.log"
cmake --build "$work/cmake-build" >"$work/cmake-build.log"
[ "$(run "$work/cmake-build/consumer")" = "consumer: ok" ]

# Through pkg-config, from the moved tree: the .pc file finds its prefix.
mv "$prefix" "$work/moved"
prefix=$work/moved
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
[ "$(pkg-config --modversion tovu_ci)" = "1.4.0" ]
# shellcheck disable=SC2046,SC2086
"$cc" $flags -std=c11 -Wall -Werror -o "$work/pc-consumer" "$consumer/consumer.c" \
  $(pkg-config --cflags --libs tovu_ci) -Wl,-rpath,"$prefix/lib" $link_flags
[ "$(run "$work/pc-consumer")" = "consumer: ok" ]

# The installed tool links the library's code statically: it needs no shared
# library of the project, and runs with the installed one moved away.
if readelf -d "$prefix/bin/tovu-ci" | grep -q 'NEEDED.*tovu_cic'; then
  echo "the installed tool loads the shared library" >&2
  exit 1
fi
mv "$prefix/lib/libtovu_cic_ci_compiler_31.zab.so" "$work/moved-away.so"
if [ -n "$sample" ]; then
  run "$prefix/bin/tovu-ci" info "$sample" | grep -q "kernel_entry, 9 arguments"
else
  run "$prefix/bin/tovu-ci" --version | grep -q "^tovu-ci "
fi
echo "install and consume: ok"
