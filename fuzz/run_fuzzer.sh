#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time and fails on any finding:
# a crash, a failed check, a leak, a timeout, running out of memory, or any
# sanitizer report in its output.
#   run_fuzzer.sh BUILD_DIR TARGET SECONDS
# The seeds come from BUILD_DIR/fuzz/seeds/TARGET (tovu_fuzz_seeds); inputs
# the run finds are kept in BUILD_DIR/fuzz/corpus/TARGET for the next run,
# the log and any crashing input in BUILD_DIR/fuzz/findings/.
set -euo pipefail
build=$1 target=$2 seconds=$3
fuzz=$build/fuzz
mkdir -p "$fuzz/corpus/$target" "$fuzz/findings"
log=$fuzz/findings/$target.log

args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
      -artifact_prefix="$fuzz/findings/$target-")
case $target in
  fuzz_image_load | fuzz_create_kernel | fuzz_exe_info) args+=(-dict="$fuzz/seeds/sections.dict") ;;
esac

status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$fuzz/$target" "${args[@]}" "$fuzz/corpus/$target" "$fuzz/seeds/$target" >"$log" 2>&1 ||
  status=$?

# The last status line says how far the run got: executions, coverage.
summary=$(grep -aE '^#[0-9]+' "$log" | tail -n 1 || true)
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
echo "$target: exit $status, ${rate:-?} exec/s, last: ${summary:-none}"
if [ "$status" -ne 0 ] || grep -aqE 'ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:|check failed:' "$log"; then
  echo "$target: FINDING; log $log" >&2
  tail -n 60 "$log" >&2
  exit 1
fi
