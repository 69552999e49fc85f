#!/usr/bin/env bash
# Builds the library and its tests on this machine and runs the whole suite.
# Prints one line per step; each step's output is in build/logs/ (printed
# when it fails; VELTO_VERBOSE=1 prints it all). JOBS=N caps the jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"
jobs="${JOBS:-$(nproc)}"
build="$root/build/default"

"$root/scripts/install-deps.sh"
step default-configure "configuring build/default" cmake --preset default -S "$root"
step default-build "building the library and the tests ($jobs jobs)" \
  cmake --build "$build" -j "$jobs"
ctest_step default-ctest "$build" -j "$jobs"
step default-exports "checking the library's exported symbols" \
  "$root/scripts/check-exports.sh" "$build/common/libvelto_common.so"
