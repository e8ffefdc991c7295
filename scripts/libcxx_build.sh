# Checks shared by the stages that build against libc++ (sourced, not run):
# configure found libc++, and each named program is linked against libc++
# and not libstdc++, so that no test runs on the other library.
#   libcxx_build STAGE DIR PROGRAM...   builds DIR and checks its programs
libcxx_build() {
  local stage=$1 dir=$2 program needed
  shift 2
  grep -q -- '-- C++ standard library: libc++$' "$dir/configure.log" ||
    { echo "$stage: configure did not find libc++" >&2; cat "$dir/configure.log" >&2; exit 1; }
  cmake --build "$dir" -j "$TOVU_JOBS"
  for program in "$@"; do
    needed=$(readelf -d -W "$dir/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    if ! grep -qxF 'libc++.so.1' <<<"$needed" || grep -q '^libstdc++' <<<"$needed"; then
      echo "$stage: $program is not linked against libc++ alone:" $needed >&2
      exit 1
    fi
  done
}
