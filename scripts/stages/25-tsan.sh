#!/usr/bin/env bash
# The concurrency test under ThreadSanitizer: eight threads creating kernels,
# querying flags and versions, saving and restoring lists at once. Only that
# test is built in this configuration, which keeps the stage short; any race
# report fails it.
set -euo pipefail
cd "$TOVU_ROOT"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVU_SANITIZE=thread \
  -DTOVU_WERROR=ON >/dev/null
cmake --build build-tsan -j "$TOVU_JOBS" --target concurrency_test
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=1 \
  ./build-tsan/tests/concurrency/concurrency_test
