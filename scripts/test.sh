#!/usr/bin/env bash
# Builds the project and passes every test: each stage in scripts/stages runs
# in the order of its number, and the first failing stage stops the run.
#   scripts/test.sh            all stages
#   scripts/test.sh NAME...    only the named stages (e.g. unit sanitize)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export TOVU_ROOT=$root
export TOVU_JOBS=${TOVU_JOBS:-$(nproc)}

bash scripts/install-deps.sh build tools

stages=()
for script in scripts/stages/[0-9][0-9]-*.sh; do
  name=$(basename "$script" .sh)
  name=${name#[0-9][0-9]-}
  if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$name"; then
    stages+=("$script")
  fi
done
[ ${#stages[@]} -gt 0 ] || { echo "test.sh: no stage matches: $*" >&2; exit 2; }

for script in "${stages[@]}"; do
  echo "==== stage $(basename "$script" .sh) ($(date +%T))"
  start=$SECONDS
  bash "$script"
  echo "==== stage $(basename "$script" .sh) passed in $((SECONDS - start)) s"
done
