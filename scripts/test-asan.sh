#!/usr/bin/env bash
# Builds the library and the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset "asan", build/asan) and runs it. Any
# sanitizer report, a leak included, stops the test that hit it and fails
# the run.
# Usage: scripts/test-asan.sh [extra ctest arguments ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

"$root/scripts/install-deps.sh"

# The preset sets these for its build and test steps; exported too, so that
# a test run by hand from build/asan behaves the same.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

jobs="${JOBS:-$(nproc)}"
step asan-configure "configuring build/asan" cmake --preset asan
step asan-build "building the suite with the sanitizers ($jobs jobs)" \
  cmake --build --preset asan -j "$jobs"
ctest_step asan-ctest "$root/build/asan" -j "$jobs" "$@"
