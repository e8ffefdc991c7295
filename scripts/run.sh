#!/usr/bin/env bash
# Builds the shared library, the command-line tool with its man page and the
# sample device image into build/ (all that cmake --install puts in place),
# says where each lies, and shows the sample's kernel as a host sees it:
# tovu-ci info on the image that tools/sample/sample_kernel.s assembles to.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tovu_ci tovu_ci_tool tovu_ci_man_page \
  tovu_sample_image >/dev/null
# Where each part lies, each path checked before it is named.
for part in "library  build/src/libtovu_cic_ci_compiler_31.zab.so" "header   include/tovu_ci_compiler.h" \
            "tool     build/tools/tovu-ci" "man page build/tools/tovu-ci.1" \
            "sample   build/tools/sample/sample_kernel.elf"; do
  [ -e "${part##* }" ] || { echo "run.sh: ${part##* } was not built" >&2; exit 1; }
  echo "$part"
done
echo
cd build/tools
./tovu-ci info sample/sample_kernel.elf
