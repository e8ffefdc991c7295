#!/usr/bin/env bash
# run_readme_host.sh README INCLUDE_DIR BUILD_DIR C_COMPILER WORK_DIR
# Passes when the README's host in brief, saved as host.c, builds and runs by
# the README's command lines and prints the lines the README shows after
# them. The lines run in WORK_DIR, laid out as the source tree after
# scripts/run.sh: include/ the header's folder, build/ the build tree; cc is
# this build's C compiler.
set -euo pipefail
readme=$1 include=$2 build=$3 compiler=$4 work=$5

# The lines of the first fenced block after the first README line matching
# the pattern $1, without the fences.
block_after() {
  awk -v pattern="$1" '
    inside && /^```/ { exit }
    inside { print }
    found && !inside && /^```/ { inside = 1 }
    !found && $0 ~ pattern { found = 1 }' "$readme"
}

rm -rf "$work"
mkdir -p "$work"
ln -s "$include" "$work/include"
ln -s "$build" "$work/build"
block_after 'Save this as `host.c`:$' >"$work/host.c"
session=$(block_after '^Then, from the repository.s root after `scripts/run.sh`')
[ -s "$work/host.c" ] && [ -n "$session" ] || { echo "FAIL: README has no host in brief"; exit 1; }
lines=$(wc -l <"$work/host.c")
[ "$lines" -le 40 ] || { echo "FAIL: the README's host has $lines lines, more than 40"; exit 1; }

cc() { command "$compiler" "$@"; }
expected=$(grep -v '^\$ ' <<<"$session" || true)
actual=$(
  cd "$work"
  while IFS= read -r command; do
    eval "${command#\$ }"
  done < <(grep '^\$ ' <<<"$session")
)
if [ "$actual" != "$expected" ]; then
  echo "FAIL: the README's host printed other lines than the README shows:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "README host: ok ($lines lines)"
