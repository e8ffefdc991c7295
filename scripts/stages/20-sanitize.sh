#!/usr/bin/env bash
# The whole test suite under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer; any report fails the run. Built twice: with
# g++ (build-asan/), and with clang (build-asan-clang/), whose sanitizer
# runtimes reach a shared library only through the program that loads it, as
# in a host team's instrumented build; the tests that dlopen the library run
# in both.
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/install-deps.sh fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTOVU_SANITIZE=address,undefined -DTOVU_WERROR=ON >/dev/null
cmake --build build-asan -j "$TOVU_JOBS"
ctest --test-dir build-asan -j "$TOVU_JOBS" --output-on-failure

CC=clang CXX=clang++ cmake -S . -B build-asan-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTOVU_SANITIZE=address,undefined -DTOVU_WERROR=ON >/dev/null
cmake --build build-asan-clang -j "$TOVU_JOBS"
ctest --test-dir build-asan-clang -j "$TOVU_JOBS" --output-on-failure
