# Runs RegexExitOrder_test for one scenario and fails unless the process
# exits 0 and its output holds the announced number of "ok" lines and no
# "BAD" line: a crash at exit or lost output fails it.
# cmake -DPROGRAM=... -DSCENARIO=... [-DEMULATOR=...] -P RegexExitOrder.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${SCENARIO}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "${SCENARIO}: exit status ${result}")
endif()
if(NOT output MATCHES "^lines ([0-9]+)\n")
  message(FATAL_ERROR "${SCENARIO}: no line count first")
endif()
set(expected ${CMAKE_MATCH_1})
string(REGEX MATCHALL "(^|\n)ok [^\n]*" oks "${output}")
list(LENGTH oks count)
if(output MATCHES "(^|\n)BAD ")
  message(FATAL_ERROR "${SCENARIO}: a check failed")
endif()
if(NOT count EQUAL expected)
  message(FATAL_ERROR "${SCENARIO}: ${count} of ${expected} lines")
endif()
