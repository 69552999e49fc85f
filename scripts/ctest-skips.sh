#!/usr/bin/env bash
# Prints "skipped NAME: reason" for each test that the last ctest run of a
# build directory skipped: ctest itself says only "(Skipped)", and keeps the
# reason in Testing/Temporary/LastTest.log. The build runs it after every
# ctest run (CTestCustom.cmake); the scripts run it too.
# Usage: scripts/ctest-skips.sh BUILD-DIR
set -euo pipefail
log="${1:?usage: $0 BUILD-DIR}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
LC_ALL=C awk '
  /^[0-9]+\/[0-9]+ Testing: / {
    name = $3; reason = ""; in_output = 0; after_skip = 0; inner = ""; next
  }
  /^Output:$/ { in_output = 1; next }
  /^<end of output>$/ { in_output = 0; next }
  in_output && /^-+$/ { next }
  in_output {
    # GoogleTest writes "file:line: Skipped", the message on the next line,
    # then "[  SKIPPED ] Suite.Case (N ms)".
    if ($0 ~ /: Skipped$/) { after_skip = 1; case_reason = ""; next }
    if (after_skip && $0 ~ /^\[  SKIPPED \] .* \([0-9]+ ms\)$/) {
      after_skip = 0
      if (reason == "") reason = case_reason
      inner = inner sprintf("skipped %s (in %s): %s\n", $4, name,
                            (case_reason == "" ? "(no reason given)" : case_reason))
      next
    }
    if (after_skip && case_reason == "") { case_reason = $0; next }
    # A stand-in test that only says why it cannot run ("X skipped: reason").
    if (reason == "" && match($0, /skipped: /)) { reason = substr($0, RSTART + 9) }
    next
  }
  # The whole test skipped: one line. A test that passed with skipped cases
  # inside (a whole test program run as one test): a line for each case.
  /^Skip regular expression found in output/ {
    printf "skipped %s: %s\n", name, (reason == "" ? "(no reason given)" : reason)
    inner = ""
  }
  /^Test Passed\./ { printf "%s", inner; inner = "" }
' "$log"
exit 0
