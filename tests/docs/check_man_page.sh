#!/usr/bin/env bash
# check_man_page.sh BUILD_DIR WORK_DIR [EMULATOR]
# Passes when `cmake --install` puts the man page of tovu-ci in
# share/man/man1 and the page, as groff renders it, shows the installed
# tool's help texts line for line: `help`, `help COMMAND` for each command
# the overview lists, and `help codes`.
set -euo pipefail
build=$1 work=$2 emulator=${3:-}
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
page=$work/prefix/share/man/man1/tovu-ci.1
[ -f "$page" ] || { echo "FAIL: cmake --install put no share/man/man1/tovu-ci.1"; exit 1; }

# The page as a reader sees it, without the body's indent of seven columns.
rendered=$(groff -man -Tutf8 -P-cbou -rLL=200n "$page" 2>"$work/groff.log" | sed 's/^       //')
[ ! -s "$work/groff.log" ] || { echo "FAIL: groff warns:"; cat "$work/groff.log"; exit 1; }

tool() {
  # shellcheck disable=SC2086
  $emulator "$work/prefix/bin/tovu-ci" "$@"
}
overview=$(tool help)
commands=$(sed -n '/^Commands:$/,/^$/p' <<<"$overview" | sed -n 's/^  \([a-z]*\) .*/\1/p')
[ -n "$commands" ] || { echo "FAIL: the overview lists no command"; exit 1; }
status=0
for topic in "" $commands codes; do
  # shellcheck disable=SC2086
  text=$(tool help $topic)
  if [[ "$rendered" != *"$text"* ]]; then
    echo "FAIL: the man page does not show 'tovu-ci help $topic' as the tool prints it"
    diff <(echo "$text") <(echo "$rendered") | head -20 || true
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "man page: ok ($(wc -w <<<"$commands") commands)"
exit "$status"
