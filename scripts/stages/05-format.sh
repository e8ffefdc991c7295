#!/usr/bin/env bash
# Every C and C++ file of the project is formatted as .clang-format says.
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/install-deps.sh tools
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp'; }
else
  list() { find . -path './build*' -prune -o -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' \
             -o -name '*.h' -o -name '*.hpp' \) -print; }
fi
list | xargs clang-format --dry-run --Werror
echo "clang-format: $(list | wc -l) files formatted"
