#!/usr/bin/env bash
# valgrind memcheck over the tests that exercise the shared library, kernel
# records and the streams, over the complete host of examples/ on the sample, and over
# the tool saving and restoring the sample's compile-out list (the saved file
# is written with write(2), which memcheck checks byte for byte). Any read
# of an uninitialised byte, invalid access or definite leak fails the stage.
# Then helgrind over a host that prints flag reports on eight threads after
# one report before them, as the header advises: any report fails it.
# It uses the normal build (build/, as the unit stage leaves it): the
# sanitizers' runtimes and valgrind do not mix. The programs run as many at
# once as there are jobs.
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/install-deps.sh memcheck
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVU_WERROR=ON >/dev/null
cmake --build build -j "$TOVU_JOBS" --target stream_test stream_library_test dlopen_test \
  stream_allocation_test api_test api_allocation_test kernel_test kernel_allocation_test \
  concurrency_test example_host first_report_host tovu_ci_tool tovu_sample_image

logs=build/memcheck
rm -rf "$logs"
mkdir -p "$logs"

# memcheck NAME COMMAND...: valgrind's report in NAME.valgrind, the program's
# own output in NAME.out; the exit status is valgrind's.
memcheck() {
  local name=$1
  shift
  valgrind -q --error-exitcode=1 --track-origins=yes --leak-check=full \
    --errors-for-leak-kinds=definite --log-file="$logs/$name.valgrind" "$@" >"$logs/$name.out" 2>&1
}

# check NAME: one program (or, for the tool, the commands of one use).
check() {
  local sample=build/tools/sample/sample_kernel.elf
  case $1 in
    tool_info) memcheck tool_info build/tools/tovu-ci info "$sample" ;;
    example_host)
      memcheck example_host build/tests/abi/example_host build/src/libtovu_cic_ci_compiler_31.zab.so \
        "$sample" ;;
    first_report_host)
      valgrind -q --tool=helgrind --error-exitcode=1 --log-file="$logs/first_report_host.valgrind" \
        build/tests/concurrency/first_report_host build/src/libtovu_cic_ci_compiler_31.zab.so \
        >"$logs/first_report_host.out" 2>&1 ;;
    tool_save_load)
      memcheck tool_save build/tools/tovu-ci save "$sample" "$logs/sample.cil" &&
        memcheck tool_load build/tools/tovu-ci load "$logs/sample.cil" ;;
    *) memcheck "$1" "$(find build/tests -name "$1" -type f -executable)" ;;
  esac || { echo "memcheck: $1 FAILED"; return 1; }
}
export -f memcheck check
export logs

checks=(stream_test stream_library_test dlopen_test stream_allocation_test api_test
        api_allocation_test kernel_test kernel_allocation_test concurrency_test example_host
        first_report_host tool_info tool_save_load)
status=0
printf '%s\n' "${checks[@]}" | xargs -P "$TOVU_JOBS" -I '{}' bash -c 'check "$1"' _ '{}' || status=$?
for report in "$logs"/*.valgrind; do
  if [ -s "$report" ]; then
    echo "==== $report"
    cat "$report"
  fi
done
if [ "$status" -ne 0 ]; then
  for out in "$logs"/*.out; do
    echo "==== $out"
    tail -n 30 "$out"
  done
  exit 1
fi
echo "memcheck: ${#checks[@]} checks, no errors"
