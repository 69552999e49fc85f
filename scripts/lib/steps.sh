# Shared by the scripts: one line per long step on the terminal, the step's
# own output (apt, cmake, the compiler, ctest) in a log file under
# build/logs/, printed when the step fails. Source it; it needs $root.
#   VELTO_VERBOSE=1  prints every step's output as it comes instead.

velto_logs="${VELTO_LOGS:-$root/build/logs}"

# step LOG-NAME "what it does" command ...
# Runs the command with its output in build/logs/LOG-NAME.log; on failure
# prints the end of that log and returns the command's status.
step() {
  local name="$1" what="$2" started=$SECONDS status=0
  shift 2
  if [ "${VELTO_VERBOSE:-0}" = 1 ]; then
    echo "-- $what"
    "$@" || status=$?
  else
    mkdir -p "$velto_logs"
    local log="$velto_logs/$name.log"
    printf -- '-- %s ... ' "$what"
    "$@" >"$log" 2>&1 || status=$?
    if [ $status -eq 0 ]; then
      echo "done ($((SECONDS - started)) s)"
    else
      echo "FAILED (status $status)"
      local lines="${VELTO_FAILED_LINES:-150}"
      if [ "$lines" -gt 0 ]; then
        echo "---- the last $lines lines of $log:"
        tail -n "$lines" "$log"
      fi
      echo "---- the whole output: $log"
    fi
  fi
  return $status
}

# ctest_step LOG-NAME BUILD-DIR [ctest arguments ...]
# Runs the suite of BUILD-DIR; prints the count of tests and, for each
# skipped one, its reason (ctest itself only says "Skipped"), and on failure
# the output of every failing test.
ctest_step() {
  local name="$1" build="$2" status=0
  shift 2
  # The step's own tail would show passing tests; the failures are wanted.
  VELTO_FAILED_LINES=0 step "$name" "running the tests of ${build#"$root"/}" \
    ctest --test-dir "$build" --output-on-failure --no-tests=error "$@" || status=$?
  if [ "${VELTO_VERBOSE:-0}" != 1 ]; then
    if [ $status -eq 0 ]; then
      grep -E '^[0-9]+% tests passed' "$velto_logs/$name.log" | sed 's/^/   /' || true
    else
      # Every line but the start and pass lines of the tests that passed.
      grep -vE '^ *Start +[0-9]+: |Passed +[0-9.]+ sec$' "$velto_logs/$name.log" || true
    fi
  fi
  "$root/scripts/ctest-skips.sh" "$build" | sed 's/^/   /'
  return $status
}
