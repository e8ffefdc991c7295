#!/usr/bin/env bash
# The whole suite built with clang against LLVM's C++ library, libc++, the
# one Android builds with (build-libcxx/): the library, the tool, the tests,
# the dlopen tests among them, and the fuzz harnesses' replay, with -Werror.
# GoogleTest is built from its sources for libc++ (TOVU_GTEST_FROM_SOURCE
# turns itself on); the benchmarks are left out, since Debian's Google
# Benchmark links only with libstdc++. Each program must be linked against
# libc++ and not libstdc++, so that no test runs on the other library. Then
# the concurrency test under ThreadSanitizer against libc++.
set -euo pipefail
cd "$TOVU_ROOT"
source scripts/libcxx_build.sh
bash scripts/install-deps.sh libcxx fuzz

# _LIBCPP_DEBUG=0: libc++'s own checks (an index past the end of a vector,
# a string or a string_view) stop the program, without changing its ABI.
dir=build-libcxx
mkdir -p "$dir"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-stdlib=libc++ -D_LIBCPP_DEBUG=0" -DTOVU_WERROR=ON >"$dir/configure.log"
libcxx_build libcxx "$dir" src/libtovu_cic_ci_compiler_31.zab.so tools/tovu-ci tests/abi/dlopen_test \
  tests/api/api_test

ctest --test-dir "$dir" -j "$TOVU_JOBS" --output-on-failure

# Tests the libstdc++ build has and this one lacks (or the reverse).
tests_of() {
  ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sed 's/  # GetParam().*//' | sort
}
if [ -f build/CTestTestfile.cmake ]; then
  only=$(comm -3 <(tests_of build) <(tests_of "$dir"))
  if [ -n "$only" ]; then
    echo "libcxx: tests of one build only (libstdc++ left, libc++ right):"
    printf '%s\n' "$only"
  else
    echo "libcxx: libc++ runs the same $(tests_of "$dir" | wc -l) tests as libstdc++"
  fi
fi

# Whose std::cout the library writes: that of the C++ runtime it was built
# with. A host on libstdc++ loading this libc++ build (and a libc++ host
# loading the libstdc++ build of build/, when there is one) sets its own
# std::cout's buffer, width and fill and gets none of the report, which goes
# unpadded to standard output; a host on the library's own runtime gets it
# all (tests/abi/other_runtime_host.cpp).
hosts=$dir/other_runtime
mkdir -p "$hosts"
g++ -std=c++17 -Wall -Wextra -Werror -Iinclude tests/abi/other_runtime_host.cpp \
  -o "$hosts/libstdcxx_host" -ldl
clang++ -std=c++17 -stdlib=libc++ -Wall -Wextra -Werror -Iinclude tests/abi/other_runtime_host.cpp \
  -o "$hosts/libcxx_host" -ldl
# other_runtime HOST LIBRARY same|other: the host's verdict, and for another
# runtime the report on standard output as the library printed it.
other_runtime() {
  local output
  output=$("$hosts/$1" "$2" "$3") || { echo "libcxx: $1 on $2: $output"; return 1; }
  if [ "$3" = other ] && ! grep -qx '\[C+I\] ciExeInfoFlag is 16' <<<"$output"; then
    echo "libcxx: $1 on $2: no unpadded report on standard output: $output"
    return 1
  fi
  echo "libcxx: $1 on $2: ${output##*$'\n'}"
}
other_runtime libstdcxx_host "$dir/src/libtovu_cic_ci_compiler_31.zab.so" other
other_runtime libcxx_host "$dir/src/libtovu_cic_ci_compiler_31.zab.so" same
if [ -f build/src/libtovu_cic_ci_compiler_31.zab.so ]; then
  other_runtime libcxx_host build/src/libtovu_cic_ci_compiler_31.zab.so other
  other_runtime libstdcxx_host build/src/libtovu_cic_ci_compiler_31.zab.so same
fi

# Whether reading or setting a stream's state writes to it is the C++
# library's own business (reading std::cout's fill the first time sets it,
# in libc++ as in libstdc++): the concurrency test under ThreadSanitizer,
# as the tsan stage runs it, against libc++ (build-tsan-libcxx/).
CC=clang CXX=clang++ cmake -S . -B build-tsan-libcxx -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DTOVU_SANITIZE=thread -DTOVU_WERROR=ON >/dev/null
cmake --build build-tsan-libcxx -j "$TOVU_JOBS" --target concurrency_test
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=1 \
  ./build-tsan-libcxx/tests/concurrency/concurrency_test
