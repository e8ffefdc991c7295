#!/usr/bin/env bash
# clang-tidy with the checked-in .clang-tidy over the library's sources and
# the tool's, compiled as the normal build compiles them
# (build/compile_commands.json). Any warning fails the stage.
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/install-deps.sh tools
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVU_WERROR=ON >/dev/null

sources=()
for dir in src tools; do
  [ -d "$dir" ] || continue
  while IFS= read -r file; do sources+=("$file"); done < <(find "$dir" -name '*.cpp' -o -name '*.c' | sort)
done
# clang-tidy reads the commands through clang's driver, which does not know
# the g++-only code-generation option of the size-optimised files; a copy
# of the commands without it is what it reads.
mkdir -p build/tidy
sed 's/ -mstringop-strategy=libcall//g' build/compile_commands.json >build/tidy/compile_commands.json
echo "clang-tidy: ${#sources[@]} files"
log=build/clang-tidy.log
status=0
printf '%s\n' "${sources[@]}" | xargs -P "$TOVU_JOBS" -n 4 clang-tidy -p build/tidy --quiet >"$log" 2>&1 ||
  status=$?
# Counts of the warnings suppressed in system headers are no finding.
grep -vE '^[0-9]+ warnings? generated\.$' "$log" || true
exit "$status"
