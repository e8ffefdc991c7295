#!/usr/bin/env bash
# check_readme_copy.sh README FILE
# Passes when README shows FILE whole: the first fenced block that follows
# the README line naming FILE's path from tests/ in backticks and ending in
# a colon ("`tests/abi/readme_host.c`:") holds exactly FILE's lines.
set -euo pipefail
readme=$1
file=$2
name="tests/$(basename "$(dirname "$file")")/$(basename "$file")"
copy=$(mktemp)
trap 'rm -f "$copy"' EXIT
awk -v marker="\`$name\`:" '
  found && inside && /^```$/ { exit }
  found && inside { print }
  found && !inside && /^```/ { inside = 1 }
  !found && index($0, marker) > 0 && substr($0, length($0) - length(marker) + 1) == marker { found = 1 }
' "$readme" >"$copy"
if [ ! -s "$copy" ]; then
  echo "FAIL: README has no block after a line ending in \`$name\`:"
  exit 1
fi
if ! diff -u "$file" "$copy"; then
  echo "FAIL: README's copy of $name differs from the file (diff above: file, then README)"
  exit 1
fi
echo "README copy: ok"
