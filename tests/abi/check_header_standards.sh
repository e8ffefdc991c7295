#!/usr/bin/env bash
# check_header_standards.sh CC CXX INCLUDE_DIR SOURCE
# Passes when SOURCE, which includes the public header, compiles as every C
# standard from C89 to C17 and, as C++, every standard from C++98 to C++20,
# each with -Wall -Wextra -pedantic -Werror.
set -euo pipefail
cc=$1
cxx=$2
include=$3
source=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
for std in c89 c99 c11 c17; do
  "$cc" -std=$std -Wall -Wextra -pedantic -Werror -I "$include" -c -x c "$source" \
    -o "$out/$std.o" || { echo "FAIL: the header as $std"; fail=1; }
done
for std in c++98 c++11 c++14 c++17 c++20; do
  "$cxx" -std=$std -Wall -Wextra -pedantic -Werror -I "$include" -c -x c++ "$source" \
    -o "$out/$std.o" || { echo "FAIL: the header as $std"; fail=1; }
done
[ "$fail" -eq 0 ] && echo "header standards: ok"
exit "$fail"
