#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
# As root it runs apt-get; otherwise it prints the apt-get line and stops.
#   install-deps.sh [GROUP...]   groups: build (default), cross, libcxx, fuzz, bench, tools, memcheck, docs
set -euo pipefail

declare -A groups=(
  [build]="cmake ninja-build g++ libabsl-dev libgtest-dev binutils binutils-riscv64-linux-gnu pkg-config nlohmann-json3-dev groff-base"
  [cross]="g++-aarch64-linux-gnu qemu-user googletest"
  [libcxx]="clang libc++-14-dev libc++abi-14-dev googletest"
  [fuzz]="clang libclang-rt-14-dev"
  [bench]="libbenchmark-dev libelf-dev"
  [tools]="binutils-riscv64-linux-gnu clang-tidy clang-format pkg-config"
  [memcheck]="valgrind"
  [docs]="doxygen"
)

wanted=()
for group in "${@:-build}"; do
  [ -n "${groups[$group]+set}" ] || { echo "install-deps: unknown group '$group'" >&2; exit 2; }
  wanted+=(${groups[$group]})
done

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
