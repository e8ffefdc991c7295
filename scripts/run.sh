#!/usr/bin/env bash
# Builds the library and shows its exported interface: every entry point with
# its version node.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tovu_ci
lib=build/src/libtovu_cic_ci_compiler_31.zab.so
echo "$lib exports:"
readelf --dyn-syms -W "$lib" | awk '$7 != "UND" && $4 == "FUNC" { print "  " $8 }' | sort
