#!/usr/bin/env bash
# The benchmark suite in its short mode: every benchmark runs once over
# reduced inputs, which shows that the suite works and that the library
# answers its inputs correctly. The speed is not judged here; the goals are
# read from a full run of scripts/bench.sh.
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/bench.sh --short --benchmark_color=false
