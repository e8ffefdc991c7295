#!/usr/bin/env bash
# The target's own pair: the whole suite built for 64-bit ARM Linux with
# clang and libc++ and run under qemu-aarch64 (build-aarch64-libcxx/), with
# the aarch64 toolchain file, Debian's cross C library and binutils.
#
# Debian's libc++ for arm64 (libc++-14-dev:arm64 and what it needs) is taken
# from the archive with apt-get download and unpacked into the build tree,
# not installed: installing it through multiarch pulls in libc6:arm64, which
# must have the host's libc6 version exactly (so it may upgrade the host's C
# library), and then lies in /lib/aarch64-linux-gnu, where the cross loader
# looks before the cross prefix under qemu, so every aarch64 test, those of
# the `cross` stage too, would run on that C library instead of the cross
# one. Only the arm64 package lists are needed (dpkg --add-architecture).
set -euo pipefail
cd "$TOVU_ROOT"
source scripts/libcxx_build.sh
bash scripts/install-deps.sh cross libcxx

triple=aarch64-linux-gnu
dir=build-aarch64-libcxx
target=$PWD/$dir/target
lib=$target/root/usr/lib/$triple
# The headers are the host's libc++-14-dev, so the libraries are of the same
# version.
version=$(dpkg-query -W -f='${Version}' libc++-14-dev)
packages=(libc++1-14 libc++-14-dev libc++abi1-14 libc++abi-14-dev libunwind-14 libunwind-14-dev)

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "cross-libcxx: the arm64 package lists are missing. Run as root:" >&2
    echo "  dpkg --add-architecture arm64 && apt-get update" >&2
    exit 1
  fi
  dpkg --add-architecture arm64
  apt-get update -qq
fi
if [ "$(cat "$target/version" 2>/dev/null)" != "$version" ]; then
  rm -rf "$target"
  mkdir -p "$target/debs"
  if ! (cd "$target/debs" && apt-get download -qq "${packages[@]/%/:arm64=$version}" \
        2>"$target/download.log"); then
    cat "$target/download.log" >&2
    exit 1
  fi
  for deb in "$target"/debs/*.deb; do
    dpkg-deb -x "$deb" "$target/root"
  done
  [ -f "$lib/libc++.so.1" ] || { echo "cross-libcxx: no libc++.so.1 unpacked in $lib" >&2; exit 1; }
  echo "$version" >"$target/version"
fi

# Compilers for the target that link against the unpacked libraries, so
# that every link, the installed-tree consumers' too, finds them; the
# emulator's loader gets them through LD_LIBRARY_PATH.
mkdir -p "$target/bin"
links="--start-no-unused-arguments -L$lib -Wl,-rpath-link,$lib --end-no-unused-arguments"
printf '#!/bin/sh\nexec clang --target=%s %s "$@"\n' "$triple" "$links" >"$target/bin/$triple-clang"
printf '#!/bin/sh\nexec clang++ --target=%s -stdlib=libc++ %s "$@"\n' "$triple" "$links" \
  >"$target/bin/$triple-clang++"
chmod +x "$target/bin/$triple-clang" "$target/bin/$triple-clang++"

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVU_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$triple.cmake" \
  -DCMAKE_C_COMPILER="$target/bin/$triple-clang" -DCMAKE_CXX_COMPILER="$target/bin/$triple-clang++" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="qemu-aarch64;-L;/usr/$triple;-E;LD_LIBRARY_PATH=$lib" \
  >"$dir/configure.log"
libcxx_build cross-libcxx "$dir" src/libtovu_cic_ci_compiler_31.zab.so tools/tovu-ci tests/abi/dlopen_test

ctest --test-dir "$dir" -j "$TOVU_JOBS" --output-on-failure
