#!/usr/bin/env bash
# Builds the library with the plain C++ kernels only (VELTO_PORTABLE_ONLY,
# as for ARMv7 devices without NEON) and runs the whole suite on it.
# Usage: scripts/test-portable.sh   (JOBS=N caps the parallel compile and test jobs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/portable"
jobs="${JOBS:-$(nproc)}"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

"$root/scripts/install-deps.sh"
step portable-configure "configuring build/portable" \
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_PORTABLE_ONLY=ON \
  -DVELTO_BUILD_EXAMPLES=OFF
step portable-build "building the suite with the plain kernels only ($jobs jobs)" \
  cmake --build "$build" -j "$jobs"
ctest_step portable-ctest "$build" -j "$jobs"
