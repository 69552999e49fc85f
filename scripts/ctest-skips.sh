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
  /^[0-9]+\/[0-9]+ Testing: / { name = $3; reason = ""; in_output = 0; after_skip = 0; next }
  /^Output:$/ { in_output = 1; next }
  /^<end of output>$/ { in_output = 0; next }
  in_output && /^-+$/ { next }
  in_output {
    # GoogleTest writes "file:line: Skipped" and the message on the next line.
    if ($0 ~ /: Skipped$/) { after_skip = 1; next }
    if (after_skip && $0 ~ /^\[  SKIPPED \]/) { after_skip = 0; next }
    if (after_skip && reason == "") { reason = $0; next }
    # A stand-in test that only says why it cannot run ("X skipped: reason").
    if (reason == "" && match($0, /skipped: /)) { reason = substr($0, RSTART + 9) }
    next
  }
  /^Skip regular expression found in output/ {
    printf "skipped %s: %s\n", name, (reason == "" ? "(no reason given)" : reason)
  }
' "$log"
exit 0
