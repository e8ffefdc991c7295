#!/usr/bin/env bash
# The builds a packager or a host makes, each configured with the defaults
# except where the check says otherwise:
#   - g++ Release (-O3) of everything (library, tool, tests, benchmarks, the
#     fuzz harnesses' replay) with -Werror, so a warning that only the
#     optimiser finds stops CI before a packager meets it (build-release/);
#   - the same with clang (build-release-clang/);
#   both also run the suite, which is quick beside the build;
#   - the library alone with the RISC-V binutils hidden and the tests off
#     (build-library/): it builds without the sample image, installs, and the
#     two consumer examples (CMake package, pkg-config) build and run against
#     the installed tree.
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/install-deps.sh build bench fuzz

release() {
  local dir=$1
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVU_WERROR=ON >/dev/null
  cmake --build "$dir" -j "$TOVU_JOBS"
  ctest --test-dir "$dir" -j "$TOVU_JOBS" --output-on-failure
}
CC=gcc CXX=g++ release build-release
CC=clang CXX=clang++ release build-release-clang

rm -rf build-library
mkdir build-library
cmake -S . -B build-library -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVU_BUILD_TESTS=OFF \
  -DTOVU_RISCV_AS=TOVU_RISCV_AS-NOTFOUND -DTOVU_RISCV_LD=TOVU_RISCV_LD-NOTFOUND \
  >build-library/configure.log
grep 'Sample device image left out' build-library/configure.log
cmake --build build-library -j "$TOVU_JOBS"
bash tests/install/install_and_consume.sh "$PWD/build-library" "$PWD/build-library/consume" \
  "$PWD/tests/install/consumer" "" cc
