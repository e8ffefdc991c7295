#!/usr/bin/env bash
# check_no_reason_words.sh LIBRARY TOOL
# Passes when the shared library holds none of the words of the reasons
# (their names, meanings and messages), which only the callers that show
# them link, while the tool, which links them, holds every one: so the
# search is shown to find what it looks for.
set -euo pipefail
lib=$1
tool=$2
words=(
  "container/bad-magic"
  "is not below the image size"
  "debug section "
  "does not fit 32 bits"
  "is not a decimal integer: byte"
  "left in the stream"
  "attribute scan stopped at the item"
  "neither a 32-bit nor a 64-bit reading of the header fits"
  "CORE stack size : TEXT is out of range"
)
fail=0
for word in "${words[@]}"; do
  if grep -qF -- "$word" "$lib"; then
    echo "FAIL: the shared library holds \"$word\""
    fail=1
  fi
  if ! grep -qF -- "$word" "$tool"; then
    echo "FAIL: the tool does not hold \"$word\"; the search finds nothing"
    fail=1
  fi
done
exit "$fail"
