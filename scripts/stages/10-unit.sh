#!/usr/bin/env bash
# The whole test suite in the normal build.
set -euo pipefail
cd "$TOVU_ROOT"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVU_WERROR=ON >/dev/null
cmake --build build -j "$TOVU_JOBS"
ctest --test-dir build -j "$TOVU_JOBS" --output-on-failure
