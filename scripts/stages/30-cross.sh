#!/usr/bin/env bash
# The whole test suite built for 64-bit ARM Linux with the cross compiler
# and run under qemu-aarch64 (the CMake presets named aarch64).
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/install-deps.sh cross
cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64 -j "$TOVU_JOBS"
ctest --preset aarch64 -j "$TOVU_JOBS"

# Tests the host build has and the target build lacks (or the reverse), so
# a test that quietly stays off the target shows in the log.
tests_of() {
  ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sed 's/  # GetParam().*//' | sort
}
if [ -f build/CTestTestfile.cmake ]; then
  only=$(comm -3 <(tests_of build) <(tests_of build-aarch64))
  if [ -n "$only" ]; then
    echo "cross: tests of one build only (host left, target right):"
    printf '%s\n' "$only"
  else
    echo "cross: the target runs the same $(tests_of build-aarch64 | wc -l) tests as the host"
  fi
fi
