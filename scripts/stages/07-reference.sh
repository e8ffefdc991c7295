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
# The main page leads to every group of the interface.
for group in kernel linkouts compileouts queries streams descbits flags lifecycle pfn names; do
  grep -q "href=\"group__$group.html\"" "$out/html/index.html" ||
    { echo "reference: the main page does not link the group $group"; exit 1; }
done
# An exported function named in a comment is written with "()", which is what
# makes Doxygen link it to its contract.
unlinked=$(TOVU_EXPORTS=$(cat tests/abi/exported_symbols.txt) perl -0777 -ne '
  my %names = map { chomp; $_ => 1 } grep { /\S/ && !/^#/ } split /\n/, $ENV{TOVU_EXPORTS};
  my $pattern = join "|", sort { length $b <=> length $a } keys %names;
  while (m{/\*(.*?)\*/}gs) {
    my $comment = $1;
    print "$1\n" while $comment =~ /(?<![\w])($pattern)\b(?!\()/g;
  }' include/tovu_ci_compiler.h)
if [ -n "$unlinked" ]; then
  echo "reference: functions named without \"()\" in the header's comments:"
  echo "$unlinked" | sort | uniq -c
  exit 1
fi
echo "reference: $out/html, no warnings"
