#!/usr/bin/env bash
# Runs every test program of the plain build (build/default, the one
# scripts/test.sh builds and tests; built here when missing or stale) under
# valgrind's memcheck, in parallel. Fails on any invalid
# read or write, use of uninitialised memory, or leak (definite, indirect or
# possible); memory ICU keeps reachable in its caches is not a leak.
# Usage: scripts/test-valgrind.sh [jobs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/default"
jobs="${1:-$(nproc)}"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

"$root/scripts/install-deps.sh" valgrind

step default-configure "configuring build/default" cmake --preset default -S "$root"
step default-build "building the suite (when not built yet)" \
  cmake --build "$build" -j "$(nproc)"

logs="$root/build/memcheck"
rm -rf "$logs"
mkdir -p "$logs"

# The longest runs first, so that the parallel runs end together.
mapfile -t programs < <(find "$build/tests" -maxdepth 1 -type f -executable -name '*_test' -printf '%s %p\n' |
  LC_ALL=C sort -rn | cut -d' ' -f2-)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no test programs found in $build/tests" >&2
  exit 1
fi

# One valgrind run per program (not per test case): start-up under
# valgrind is the expensive part.
# Origins of uninitialised values cost time and find nothing more, so only
# a program that fails runs again with them, for its report.
run_one() {
  local program="$1" logs="$2"
  local name
  name="$(basename "$program")"
  memcheck() {
    valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
      --show-leak-kinds=definite,indirect,possible \
      --errors-for-leak-kinds=definite,indirect,possible \
      --log-file="$logs/$name.valgrind" "$@" \
      "$program" --gtest_brief=1 >"$logs/$name.out" 2>&1
  }
  if memcheck; then
    echo "memcheck clean: $name"
  else
    memcheck --track-origins=yes || true
    echo "memcheck FAILED: $name (see $logs/$name.valgrind and $name.out)"
    return 1
  fi
}
export -f run_one

status=0
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$logs" || status=1

if [ $status -ne 0 ]; then
  for report in "$logs"/*.valgrind; do
    if grep -qE 'ERROR SUMMARY: [1-9]|definitely lost: [1-9]|indirectly lost: [1-9]|possibly lost: [1-9]' "$report"; then
      echo "==== $report"
      cat "$report"
    fi
  done
  for output in "$logs"/*.out; do
    if grep -q 'FAILED' "$output"; then
      echo "==== $output"
      cat "$output"
    fi
  done
fi
exit $status
