#!/usr/bin/env bash
# The concurrency test under ThreadSanitizer: eight threads creating kernels,
# querying flags and versions, saving and restoring lists at once; then the
# tool's check on eight threads. Only those are built in this configuration,
# which keeps the stage short; any race report fails it.
set -euo pipefail
cd "$TOVU_ROOT"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVU_SANITIZE=thread \
  -DTOVU_WERROR=ON >/dev/null
cmake --build build-tsan -j "$TOVU_JOBS" --target concurrency_test
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:report_signal_unsafe=1 \
  ./build-tsan/tests/concurrency/concurrency_test

# The tool's check runs its own worker threads: the same files checked on
# eight threads under ThreadSanitizer, with the same output as on one.
cmake --build build-tsan -j "$TOVU_JOBS" --target tovu_ci_tool tovu_sample_image
images=$(mktemp -d)
changed=$(mktemp -d)
trap 'rm -rf "$images" "$changed"' EXIT
sample=build-tsan/tools/sample/sample_kernel.elf
for i in $(seq 1 100); do
  cp "$sample" "$images/ok$i.elf"
  head -c $((i * 97)) "$sample" >"$images/cut$i.elf"
done
# agrees COMMAND OPERANDS...: the tool gives the same output on 8 threads as
# on one (status 1, refused or different, is not a failure here).
agrees() {
  local command=$1
  shift
  for jobs in 1 8; do
    TSAN_OPTIONS=halt_on_error=1:exitcode=66 ./build-tsan/tools/tovu-ci "$command" --jobs "$jobs" \
      "$@" >"$images.$command$jobs" || [ $? -eq 1 ]
  done
  cmp "$images.${command}1" "$images.${command}8"
  rm -f "$images.${command}1" "$images.${command}8"
}
agrees check "$images"
echo "tsan: check on 8 threads agrees with 1 over $(find "$images" -type f | wc -l) files"

# diff runs its pairs on the same jobs: the tree against one whose files
# are all changed, kernels turned refused and back, on eight threads.
for i in $(seq 1 100); do
  cp "$sample" "$changed/cut$i.elf"
  head -c $((i * 89)) "$sample" >"$changed/ok$i.elf"
done
agrees diff "$images" "$changed"
echo "tsan: diff on 8 threads agrees with 1 over $(find "$changed" -type f | wc -l) pairs"
