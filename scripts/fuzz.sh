#!/usr/bin/env bash
# Builds the libFuzzer targets (build/fuzz, clang 14), replays every input
# that ever mattered, then fuzzes each target for a bounded time, all targets
# at once, one process each. Fails when any target finds a crash, a sanitizer
# report, a leak, a timeout or a disagreement with its reference model.
#
# Usage: scripts/fuzz.sh [seconds-per-target] [target ...]
#   seconds-per-target  default 30; 0 only replays
#   target              default: every target under fuzz/
# Environment:
#   VELTO_FUZZ_SEED     libFuzzer's -seed (CI fixes it so a run repeats);
#                       unset: a new random seed each run
#   VELTO_FUZZ_ARGS     extra libFuzzer flags for every target, e.g. "-fork=2"
#
# Replay first: the git-tracked seeds and minimized findings in
# fuzz/corpus/<target>/, and any earlier findings of this checkout in
# build/fuzz/findings/<target>/, each run once; one that fails stops the run.
# Then the seeds are copied into build/fuzz/corpus/<target>/, which keeps
# growing from run to run; new findings go to build/fuzz/findings/<target>/
# and each run's output to build/fuzz/logs/<target>.log. Reproduce a finding
# with
#   build/fuzz/fuzz/<target> build/fuzz/findings/<target>/crash-...
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
seconds="${1:-30}"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"
shift || true

all_targets=(String_value_fuzzer String_search_fuzzer String_numbers_fuzzer
             StringIterator_fuzzer UTFConversionUtil_fuzzer RegularExpression_fuzzer)
if [ $# -gt 0 ]; then targets=("$@"); else targets=("${all_targets[@]}"); fi

# llvm-14 gives llvm-symbolizer, so that traces name functions and lines.
"$root/scripts/install-deps.sh" clang-14 libclang-rt-14-dev llvm-14

step fuzz-configure "configuring build/fuzz (clang 14)" \
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DVELTO_BUILD_FUZZERS=ON \
  -DVELTO_BUILD_TESTS=OFF -DVELTO_BUILD_EXAMPLES=OFF
step fuzz-build "building the fuzzers" cmake --build "$build" --target "${targets[@]}" -j "${JOBS:-$(nproc)}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"
export UBSAN_SYMBOLIZER_PATH="$ASAN_SYMBOLIZER_PATH"

common_flags=(-timeout=10 -rss_limit_mb=2048)
mkdir -p "$build/logs"

# Replay: every committed seed and finding, and what earlier runs found here.
status=0
for target in "${targets[@]}"; do
  inputs=()
  for dir in "$root/fuzz/corpus/$target" "$build/findings/$target"; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' file; do inputs+=("$file"); done \
      < <(find "$dir" -maxdepth 1 -type f -print0 | LC_ALL=C sort -z)
  done
  [ ${#inputs[@]} -gt 0 ] || continue
  if "$build/fuzz/$target" "${common_flags[@]}" "${inputs[@]}" \
       >"$build/logs/$target.replay.log" 2>&1; then
    echo "replayed $target: ${#inputs[@]} inputs"
  else
    status=1
    echo "REPLAY FAILED  $target (log: $build/logs/$target.replay.log)"
    grep -E 'Running: |\*\*\*|ERROR: |SUMMARY: |runtime error' \
      "$build/logs/$target.replay.log" | tail -20 || true
  fi
done
if [ $status -ne 0 ] || [ "$seconds" = 0 ]; then exit $status; fi

seed_flags=()
if [ -n "${VELTO_FUZZ_SEED:-}" ]; then seed_flags=(-seed="$VELTO_FUZZ_SEED"); fi

pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  if [ -d "$root/fuzz/corpus/$target" ]; then
    cp -n "$root/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  fi
  flags=(-max_total_time="$seconds" "${common_flags[@]}" "${seed_flags[@]}"
         -print_final_stats=1 -artifact_prefix="$findings/")
  if [ -f "$root/fuzz/$target.dict" ]; then flags+=(-dict="$root/fuzz/$target.dict"); fi
  # Inputs of several of the converters' 4096-unit pieces (libFuzzer's own
  # limit would stay at 4096 bytes).
  if [ "$target" = String_value_fuzzer ]; then flags+=(-max_len=16384); fi
  # shellcheck disable=SC2086  # VELTO_FUZZ_ARGS is a list of flags
  "$build/fuzz/$target" "${flags[@]}" ${VELTO_FUZZ_ARGS:-} "$corpus" \
    >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    summary=$(grep -E '^#[0-9]+' "$build/logs/$target.log" | tail -1 || true)
    runs=$(grep -E '^stat::number_of_executed_units' "$build/logs/$target.log" | awk '{print $2}')
    echo "ok       $target: ${runs:-?} runs; last: $summary"
  else
    status=1
    echo "FINDING  $target (log: $build/logs/$target.log, inputs: $build/findings/$target/)"
    grep -E '\*\*\*|ERROR: |SUMMARY: |runtime error' "$build/logs/$target.log" | head -20 || true
  fi
done
exit $status
