#!/usr/bin/env bash
# Builds the benchmark suite and runs it: every figure beside its floor or
# peer, then the table of goals with their ratios.
#   scripts/bench.sh                 the whole suite (a few minutes)
#   scripts/bench.sh --short         reduced inputs, seconds: shows it runs
#   scripts/bench.sh [flags]         Google Benchmark flags pass through, e.g.
#                                    --benchmark_filter=queries
#                                    --benchmark_repetitions=3 (medians)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh build bench
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${TOVU_JOBS:-$(nproc)}" --target tovu_bench
exec build/bench/tovu_bench "$@"
