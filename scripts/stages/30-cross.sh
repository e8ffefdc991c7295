#!/usr/bin/env bash
# The whole test suite built for 64-bit ARM Linux with the cross compiler
# and run under qemu-aarch64 (the CMake presets named aarch64).
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/install-deps.sh cross
cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64 -j "$TOVU_JOBS"
ctest --preset aarch64 -j "$TOVU_JOBS"
