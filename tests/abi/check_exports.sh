#!/usr/bin/env bash
# check_exports.sh LIBRARY EXPECTED_LIST
# Passes when LIBRARY defines and exports exactly the functions of
# EXPECTED_LIST, each as the default version of TOVU_CIC_CI_COMPILER_ZAB,
# defines both version nodes and exports nothing else.
set -euo pipefail
lib=$1
expected=$2
node=TOVU_CIC_CI_COMPILER_ZAB
readelf=${READELF:-readelf}
fail=0

soname=$("$readelf" -d -W "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
if [ "$soname" != "libtovu_cic_ci_compiler_31.zab.so" ]; then
  echo "FAIL: SONAME is '$soname'"
  fail=1
fi

# Defined dynamic symbols: everything with a section index, minus the
# absolute symbols that stand for the version nodes themselves.
actual=$("$readelf" --dyn-syms -W "$lib" |
  awk 'NR > 3 && $7 != "UND" && $8 != "" { print $5, $4, $8 }' |
  grep -v -E "^GLOBAL OBJECT ${node}(_1\.4\.0)?$" || true)

bad=$(printf '%s\n' "$actual" | awk -v node="$node" '$1 != "LOCAL" && !($2 == "FUNC" && $3 ~ ("@@" node "$")) { print }')
if [ -n "$bad" ]; then
  echo "FAIL: exported symbols that are not functions of the default version $node:"
  printf '%s\n' "$bad"
  fail=1
fi

names=$(printf '%s\n' "$actual" | awk '$1 != "LOCAL" { sub(/@.*/, "", $3); print $3 }' | sort)
if ! diff <(printf '%s\n' "$names") <(sort "$expected"); then
  echo "FAIL: exported functions differ from $expected (< library, > expected)"
  fail=1
fi

versions=$("$readelf" -V -W "$lib")
for v in "$node" "${node}_1.4.0"; do
  if ! printf '%s\n' "$versions" | grep -q -E "Name: ${v//./\\.}\$"; then
    echo "FAIL: version node $v is not defined"
    fail=1
  fi
done

count=$(printf '%s\n' "$names" | grep -c . || true)
if [ "$fail" -eq 0 ]; then
  echo "exports: $count functions under $node, both nodes defined"
  echo "1 passed, 0 failed"
fi
exit "$fail"
