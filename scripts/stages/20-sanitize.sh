#!/usr/bin/env bash
# The whole test suite under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer; any report fails the run.
set -euo pipefail
cd "$TOVU_ROOT"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTOVU_SANITIZE=address,undefined -DTOVU_WERROR=ON >/dev/null
cmake --build build-asan -j "$TOVU_JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$TOVU_JOBS" --output-on-failure
