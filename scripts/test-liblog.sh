#!/usr/bin/env bash
# Builds the library with VELTO_ANDROID_LIBLOG, so that the Android log path
# (__android_log_vprint) is compiled and run against the real log library
# (Debian's android-liblog-dev), and runs the whole suite: the log tests read
# liblog's lines back from standard error and check tag, priority letter and
# message. Installs what is missing first; fails when any test fails.
# Usage: scripts/test-liblog.sh [x86_64|armhf|arm64]   (default: this machine)
#        armhf and arm64 cross-build and run under qemu (scripts/test-cross.sh);
#        JOBS=N caps the parallel compile and test jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:-x86_64}"
case "$target" in
  armhf|arm64) exec "$root/scripts/test-cross.sh" "$target" --liblog ;;
  x86_64) ;;
  *) echo "usage: $0 [x86_64|armhf|arm64]" >&2; exit 2 ;;
esac
jobs="${JOBS:-$(nproc)}"
start=$SECONDS
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

"$root/scripts/install-deps.sh" android-liblog-dev

cd "$root"
step liblog-configure "configuring build/liblog" cmake --preset liblog
step liblog-build "building the suite with the real Android log ($jobs jobs)" \
  cmake --build --preset liblog -j "$jobs"
# A build that kept the stand-in log would not test the real one.
if ! readelf -d build/liblog/common/libvelto_common.so | grep -q 'NEEDED.*\[liblog\.so'; then
  echo "build/liblog/common/libvelto_common.so does not link liblog" >&2
  exit 1
fi
ctest_step liblog-ctest "$root/build/liblog" -j "$jobs"
echo "liblog (x86_64): configured, built and tested in $((SECONDS - start)) s"
