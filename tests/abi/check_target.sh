#!/usr/bin/env bash
# check_target.sh LIBRARY EXPECTED_LIST MACHINE
# Passes when LIBRARY is a 64-bit little-endian ELF shared object for
# MACHINE (as readelf names it, e.g. AArch64) under the library's own file
# name and SONAME, exports exactly the functions of EXPECTED_LIST under the
# library's version node (check_exports.sh), asks nothing of the loader
# beyond the C and C++ runtimes, carries no run-time search path and needs
# no text relocations, so its code pages stay shared and read-only.
# TOVU_SANITIZED=1 admits the sanitizers' run-time libraries as well.
set -euo pipefail
lib=$1
expected=$2
machine=$3
name=libtovu_cic_ci_compiler_31.zab.so
readelf=${READELF:-readelf}
fail=0
failed() {
  echo "FAIL: $*"
  fail=1
}

[ "$(basename "$lib")" = "$name" ] || failed "file name is '$(basename "$lib")', not $name"

header=$("$readelf" -h -W "$lib")
field() { printf '%s\n' "$header" | sed -n "s/^ *$1: *//p"; }
[ "$(field Class)" = ELF64 ] || failed "class is '$(field Class)'"
[[ "$(field Data)" == *"little endian" ]] || failed "data encoding is '$(field Data)'"
[[ "$(field Type)" == DYN* ]] || failed "type is '$(field Type)', not a shared object"
[ "$(field Machine)" = "$machine" ] || failed "machine is '$(field Machine)', not $machine"

dynamic=$("$readelf" -d -W "$lib")
if printf '%s\n' "$dynamic" | grep -q -E '\((TEXTREL|FLAGS)\).*TEXTREL'; then
  failed "needs text relocations (DT_TEXTREL or DF_TEXTREL)"
fi
if printf '%s\n' "$dynamic" | grep -q -E '\((RPATH|RUNPATH)\)'; then
  failed "carries a run-time search path: $(printf '%s\n' "$dynamic" | grep -E '\((RPATH|RUNPATH)\)')"
fi
# The C++ runtime is libstdc++ with libgcc_s, or libc++ with libc++abi and
# LLVM's unwinder (Debian links libc++ as libc++, libunwind and libc++abi).
runtimes='libc|libm|libdl|libstdc\+\+|libc\+\+(_shared)?|libc\+\+abi|libunwind|libgcc_s|ld-linux-[a-z0-9_-]+'
# An instrumented build also needs the sanitizers' run-time libraries.
[ "${TOVU_SANITIZED:-0}" = 0 ] || runtimes="$runtimes|libasan|libubsan|liblsan|libtsan"
runtimes="^($runtimes)\.so(\.[0-9]+)*\$"
needed=$(printf '%s\n' "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
others=$(printf '%s\n' "$needed" | grep -v -E "$runtimes" || true)
[ -z "$others" ] || failed "needs libraries beyond the C and C++ runtimes: $others"

# check_exports.sh prints its own verdict; only its failures are shown here.
if ! exports=$(bash "$(dirname "$0")/check_exports.sh" "$lib" "$expected"); then
  printf '%s\n' "$exports"
  fail=1
fi

if [ "$fail" -eq 0 ]; then
  printf '%s\n' "$exports" | head -n 1
  echo "target: $machine ELF64 shared object $name, needs $(printf '%s\n' "$needed" | paste -sd ' '), no text relocations"
fi
exit "$fail"
