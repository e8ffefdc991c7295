#!/usr/bin/env bash
# Builds the library, the command-line tool and the sample device image, and
# shows the sample's kernel as a host sees it: tovu-ci info on the image that
# tools/sample/sample_kernel.s assembles to.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tovu_ci_tool tovu_sample_image >/dev/null
cd build/tools
./tovu-ci info sample/sample_kernel.elf
