#!/usr/bin/env bash
# Every libFuzzer target for a bounded time (TOVU_FUZZ_SECONDS each, default
# 60), over seeds generated from the test images, as many at once as there
# are jobs. Any crash, leak, timeout or sanitizer report fails the stage.
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/install-deps.sh fuzz
seconds=${TOVU_FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOVU_FUZZ=ON -DTOVU_SANITIZE=address,undefined,fuzzer-no-link -DTOVU_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$TOVU_JOBS" --target tovu_fuzzers tovu_fuzz_seeds
./build-fuzz/fuzz/tovu_fuzz_seeds build-fuzz/fuzz/seeds

targets=(fuzz_image_load fuzz_create_kernel fuzz_exe_info fuzz_compile_out_stream
         fuzz_debug_decoders)
printf '%s\n' "${targets[@]}" |
  xargs -P "$TOVU_JOBS" -I '{}' bash fuzz/run_fuzzer.sh build-fuzz '{}' "$seconds"
