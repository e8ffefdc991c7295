#!/usr/bin/env bash
# The public header's reference, built with Doxygen into build/reference/
# (html/index.html). Any exported function, record, field, type or constant
# without its comment is a warning, and the stage fails on any warning: the
# warnings are listed from build/reference/warnings.log.
set -euo pipefail
cd "$TOVU_ROOT"
bash scripts/install-deps.sh docs
out=build/reference
rm -rf "$out"
mkdir -p "$out"
version=$(sed -n 's/^project(tovu_ci VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
status=0
{
  cat scripts/reference.doxyfile
  echo "PROJECT_NUMBER = $version"
  echo "OUTPUT_DIRECTORY = $out"
  echo "WARN_LOGFILE = $out/warnings.log"
} | doxygen - >"$out/doxygen.out" 2>&1 || status=$?
if [ "$status" -ne 0 ] || [ -s "$out/warnings.log" ]; then
  echo "reference: Doxygen warnings (or failure, status $status):"
  cat "$out/warnings.log" "$out/doxygen.out"
  exit 1
fi
[ -f "$out/html/index.html" ] || { echo "reference: no html/index.html"; exit 1; }
echo "reference: $out/html, no warnings"
