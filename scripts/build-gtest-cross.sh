#!/usr/bin/env bash
# Builds GoogleTest for a machine that Debian has no libgtest-dev for
# (riscv64 in Debian 12), from the sources that Debian's googletest package
# ships in /usr/src/googletest, with this repository's toolchain file for
# that machine; installs it into a prefix that -DGTest_ROOT accepts. A prefix
# already built from the same sources with the same compiler is kept.
# Usage: scripts/build-gtest-cross.sh riscv64 [PREFIX]
#   PREFIX  default build/gtest/riscv64
#   JOBS=N  caps the parallel compile jobs
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
start=$SECONDS

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 riscv64 [PREFIX]" >&2
  exit 2
fi
target="$1"
case "$target" in
  riscv64) toolchain="$root/cmake/toolchains/riscv64-linux-gnu.cmake" cxx=riscv64-linux-gnu-g++ ;;
  *) echo "$0: unknown target '$target' (riscv64)" >&2; exit 2 ;;
esac
prefix="${2:-$root/build/gtest/$target}"
source_dir=/usr/src/googletest
if [ ! -f "$source_dir/CMakeLists.txt" ]; then
  echo "$0: no GoogleTest sources in $source_dir; on Debian: apt-get install googletest" >&2
  exit 1
fi
if ! command -v "$cxx" >/dev/null; then
  echo "$0: no $cxx; on Debian: apt-get install g++-$target-linux-gnu" >&2
  exit 1
fi

flags="-O2 -DNDEBUG"
stamp_text="googletest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)
$target $("$cxx" --version | head -n 1)
$flags"
if [ -f "$prefix/.velto-gtest-stamp" ] && [ "$(cat "$prefix/.velto-gtest-stamp")" = "$stamp_text" ]; then
  echo "GoogleTest for $target in $prefix is up to date"
  exit 0
fi

build="$root/build/gtest-work/$target"
rm -rf "$build" "$prefix"
log="$root/build/gtest-work/$target.log"
mkdir -p "$build"
# GoogleTest alone (the suite uses no gMock), as a static library like
# Debian's.
if ! { cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
         -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$flags" \
         -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
         -DCMAKE_INSTALL_PREFIX="$prefix" &&
       cmake --build "$build" -j "$jobs" &&
       cmake --install "$build"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "$0: GoogleTest for $target failed to build (log: $log)" >&2
  exit 1
fi
echo "$stamp_text" >"$prefix/.velto-gtest-stamp"
echo "GoogleTest for $target: installed into $prefix in $((SECONDS - start)) s"
