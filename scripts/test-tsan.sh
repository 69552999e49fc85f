#!/usr/bin/env bash
# Builds the regex tests that use threads with ThreadSanitizer (build/tsan)
# and runs them: one shared pattern searched by 16 threads, the one-shot
# members with their per-thread cache, and both used from destructors at a
# thread's and the process's end. Any report fails the run.
# Usage: scripts/test-tsan.sh [extra GoogleTest arguments ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/tsan"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

"$root/scripts/install-deps.sh"

export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"

tests=(SharedRegex_test String_pattern_test)
exit_order=RegexExitOrder_test
step tsan-configure "configuring build/tsan" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
  -DVELTO_BUILD_EXAMPLES=OFF
step tsan-build "building ${tests[*]} and $exit_order with ThreadSanitizer" \
  cmake --build "$build" --target "${tests[@]}" "$exit_order" -j "${JOBS:-$(nproc)}"
for test in "${tests[@]}"; do
  "$build/tests/$test" --gtest_brief=1 "$@"
done
# Its own checks print one line each; a report or a failed check exits non-zero.
"$build/tests/$exit_order" all >/dev/null
echo "$exit_order: every scenario exited cleanly"
